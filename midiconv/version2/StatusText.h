// The status texts of the version-2 converters. They stood in the caller's
// progress window; here they go to a sink the caller may give (the exports
// give none), with the texts of that window kept byte for byte.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace midlane {

class StatusText {
public:
    using Sink = std::function<void(const std::string&)>;

    StatusText() = default;
    explicit StatusText(Sink sink) : sink_(std::move(sink)) {}

    bool Active() const { return static_cast<bool>(sink_); }

    // printf-style, as the window text was formatted.
    template <class... Args>
    void Set(const char* format, Args... args) const
    {
        if (!sink_)
            return;
        char text[160];
        std::snprintf(text, sizeof text, format, args...);
        sink_(text);
    }
    void Set(const char* text) const
    {
        if (sink_)
            sink_(text);
    }

private:
    Sink sink_;
};

inline constexpr const char kStatusFailed[] = "Dateikonvertierung ist fehlgeschlagen!";

}  // namespace midlane
