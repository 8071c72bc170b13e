#include "views/score/ClipboardPicture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <span>

namespace {

bool Offers(const QMimeData* data)
{
    if (!data)
        return false;
    for (const QString& type : EnhMetafileMimeTypes())
        if (data->hasFormat(type))
            return true;
    return false;
}

// The flag and its connection, made on first use.
struct ClipboardWatch {
    bool offers = false;
    ClipboardWatch()
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard)
            return;
        offers = Offers(clipboard->mimeData());
        QObject::connect(clipboard, &QClipboard::dataChanged, clipboard,
                         [this, clipboard] { offers = Offers(clipboard->mimeData()); });
    }
};

}  // namespace

const QStringList& EnhMetafileMimeTypes()
{
    static const QStringList types = {QStringLiteral("image/x-emf"), QStringLiteral("image/emf"),
                                      QStringLiteral("application/x-qt-windows-mime;value=\"Enhanced Metafile\"")};
    return types;
}

CEnhMetaFile GetClipboardEnhMetafile(const QMimeData* data)
{
    if (!data)
        return CEnhMetaFile();
    for (const QString& type : EnhMetafileMimeTypes()) {
        if (!data->hasFormat(type))
            continue;
        const QByteArray bytes = data->data(type);
        CEnhMetaFile picture = CEnhMetaFile::FromBits(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())));
        if (picture.IsValid())
            return picture;
    }
    return CEnhMetaFile();
}

CEnhMetaFile GetClipboardEnhMetafile()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    return GetClipboardEnhMetafile(clipboard ? clipboard->mimeData() : nullptr);
}

bool ClipboardOffersEnhMetafile()
{
    static ClipboardWatch watch;
    return watch.offers;
}
