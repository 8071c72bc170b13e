#include "platform/clipboard/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>

#include <map>
#include <memory>

namespace clipboard {
namespace {

struct State {
    std::vector<std::string> names;  // format n is names[n - 1]
    bool open = false;
    bool emptied = false;
    std::map<unsigned, std::vector<uint8_t>> pending;
    QStringList available;
    bool watching = false;
    Fault fault = Fault::None;
};

State& TheState()
{
    static State state;
    return state;
}

QClipboard* SystemClipboard()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

void Refresh()
{
    State& s = TheState();
    QClipboard* board = SystemClipboard();
    const QMimeData* data = board ? board->mimeData() : nullptr;
    s.available = data ? data->formats() : QStringList();
}

// The first use starts listening to the change notices.
void Watch()
{
    State& s = TheState();
    if (s.watching)
        return;
    QClipboard* board = SystemClipboard();
    if (!board)
        return;
    s.watching = true;
    QObject::connect(board, &QClipboard::dataChanged, board, [] { Refresh(); });
    Refresh();
}

const std::string* NameOf(unsigned format)
{
    const State& s = TheState();
    return format >= 1 && format <= s.names.size() ? &s.names[format - 1] : nullptr;
}

}  // namespace

std::string MimeTypeOf(const std::string& formatName) { return "application/x-melvora-" + formatName; }

unsigned RegisterFormat(const std::string& formatName)
{
    State& s = TheState();
    if (s.fault == Fault::Register || formatName.empty() || !SystemClipboard())
        return 0;
    for (size_t i = 0; i < s.names.size(); ++i)
        if (s.names[i] == formatName)
            return unsigned(i + 1);
    s.names.push_back(formatName);
    return unsigned(s.names.size());
}

bool Open()
{
    State& s = TheState();
    if (s.open || s.fault == Fault::Open || !SystemClipboard())
        return false;
    Watch();
    s.open = true;
    s.emptied = false;
    s.pending.clear();
    return true;
}

bool IsOpen() { return TheState().open; }

bool Empty()
{
    State& s = TheState();
    if (!s.open)
        return false;
    s.emptied = true;
    s.pending.clear();
    return true;
}

bool SetData(unsigned format, std::vector<uint8_t> bytes)
{
    State& s = TheState();
    if (!s.open || !NameOf(format))
        return false;
    s.pending[format] = std::move(bytes);
    return true;
}

bool Close()
{
    State& s = TheState();
    if (!s.open)
        return false;
    s.open = false;
    const bool emptied = s.emptied;
    auto pending = std::move(s.pending);
    s.pending.clear();
    s.emptied = false;
    if (!emptied && pending.empty())
        return true;
    if (s.fault == Fault::Hand)
        return false;
    QClipboard* board = SystemClipboard();
    if (!board)
        return false;
    auto data = std::make_unique<QMimeData>();
    for (const auto& [format, bytes] : pending)
        data->setData(QString::fromStdString(MimeTypeOf(*NameOf(format))),
                      QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    board->setMimeData(data.release());
    // Our own change is known at once, whether the notice comes now or
    // later.
    Refresh();
    return true;
}

bool IsFormatAvailable(unsigned format)
{
    Watch();
    const std::string* name = NameOf(format);
    return name && TheState().available.contains(QString::fromStdString(MimeTypeOf(*name)));
}

bool GetData(unsigned format, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    State& s = TheState();
    const std::string* name = NameOf(format);
    QClipboard* board = SystemClipboard();
    if (!s.open || !name || !board)
        return false;
    const QMimeData* data = board->mimeData();
    const QString mime = QString::fromStdString(MimeTypeOf(*name));
    if (!data || !data->hasFormat(mime))
        return false;
    const QByteArray block = data->data(mime);
    bytes.assign(reinterpret_cast<const uint8_t*>(block.constData()),
                 reinterpret_cast<const uint8_t*>(block.constData()) + block.size());
    return true;
}

void SetFault(Fault fault) { TheState().fault = fault; }

}  // namespace clipboard
