// libmelvora_rtmidi.so: the RtMidi clients behind IRtMidiClient. It is the
// only part of the program linked with RtMidi.
#include "sound/backend/RtMidiClient.h"

#include <rtmidi/RtMidi.h>

#include <memory>
#include <type_traits>
#include <vector>

namespace {

template <class Midi>
class CClient : public IRtMidiClient {
public:
    CClient(std::unique_ptr<Midi> midi, RtMidiErrorFunction onError, void* context)
        : m_midi(std::move(midi)), m_onError(onError), m_context(context)
    {
        // RtMidi writes to the standard error stream and throws unless an
        // error callback is installed.
        m_midi->setErrorCallback(&CClient::OnError, this);
    }
    ~CClient() override
    {
        Guard([&] { m_midi->closePort(); });
    }

    unsigned PortCount() override
    {
        unsigned count = 0;
        Guard([&] { count = m_midi->getPortCount(); });
        return count;
    }
    std::string PortName(unsigned port) override
    {
        std::string name;
        Guard([&] { name = m_midi->getPortName(port); });
        return name;
    }
    bool OpenPort(unsigned port, const std::string& portName) override
    {
        bool open = false;
        Guard([&] {
            m_midi->openPort(port, portName);
            open = m_midi->isPortOpen();
        });
        return open;
    }
    void ClosePort() override
    {
        Guard([&] { m_midi->closePort(); });
    }
    void Send(const unsigned char* bytes, size_t size) override
    {
        if constexpr (std::is_same_v<Midi, RtMidiOut>)
            Guard([&] {
                if (m_midi->isPortOpen())
                    m_midi->sendMessage(bytes, size);
            });
    }
    void SetInput(RtMidiInputFunction input, void* context) override
    {
        if constexpr (std::is_same_v<Midi, RtMidiIn>) {
            m_input = input;
            m_inputContext = context;
            Guard([&] {
                m_midi->ignoreTypes(true, true, true);
                m_midi->setCallback(&CClient::OnInput, this);
            });
        }
    }
    void CancelInput() override
    {
        if constexpr (std::is_same_v<Midi, RtMidiIn>)
            Guard([&] { m_midi->cancelCallback(); });
    }

private:
    template <class Call>
    void Guard(Call call)
    {
        try {
            call();
        } catch (const RtMidiError& e) {
            m_onError(e.getMessage(), m_context);
        }
    }
    static void OnError(RtMidiError::Type, const std::string& text, void* self)
    {
        auto* client = static_cast<CClient*>(self);
        client->m_onError(text, client->m_context);
    }
    static void OnInput(double, std::vector<unsigned char>* message, void* self)
    {
        auto* client = static_cast<CClient*>(self);
        if (message && !message->empty() && client->m_input)
            client->m_input(message->data(), message->size(), client->m_inputContext);
    }

    std::unique_ptr<Midi> m_midi;
    RtMidiErrorFunction m_onError;
    void* m_context;
    RtMidiInputFunction m_input = nullptr;
    void* m_inputContext = nullptr;
};

template <class Midi>
IRtMidiClient* Make(const char* clientName, RtMidiErrorFunction onError, void* context)
{
    try {
        return new CClient<Midi>(std::make_unique<Midi>(RtMidi::LINUX_ALSA, clientName), onError, context);
    } catch (const RtMidiError& e) {
        onError(e.getMessage(), context);
    } catch (const std::exception& e) {
        onError(e.what(), context);
    }
    return nullptr;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) IRtMidiClient* MelvoraMakeRtMidiClient(
    bool input, const char* clientName, RtMidiErrorFunction onError, void* context)
{
    return input ? Make<RtMidiIn>(clientName, onError, context) : Make<RtMidiOut>(clientName, onError, context);
}
