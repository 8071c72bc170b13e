#include "shell/startup/help/HelpBrowser.h"

#include <QHelpEngineCore>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {

// What cannot be shown goes to a page of its own, named by the request in
// its query, so that the browser never takes it for the page it names.
constexpr const char* MissingKey = "missing";

}  // namespace

CHelpBrowser::CHelpBrowser(QHelpEngineCore& engine, const QUrl& base, QWidget* parent)
    : QTextBrowser(parent), m_engine(engine), m_base(base)
{
    setOpenLinks(true);
    setOpenExternalLinks(false);
}

QString CHelpBrowser::Folder() const { return m_base.path().section('/', 1, 1); }

void CHelpBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type)
{
    // No browser is asked: addresses outside the help stay unopened.
    if (name.scheme() != m_base.scheme())
        return;
    // A link into another help file goes to that file's window; a relative
    // one ("../tutorium/index.htm") arrives under this file's namespace.
    const QStringList parts = name.path().split('/', Qt::SkipEmptyParts);
    const QString folder = parts.value(0);
    if (name.host() != m_base.host() || folder != Folder()) {
        if (m_openOtherFile && !folder.isEmpty()) {
            QString page = parts.mid(1).join('/');
            if (name.hasFragment())
                page += '#' + name.fragment();
            m_openOtherFile(folder, page);
        }
        return;
    }
    // Within one page the browser only scrolls, so what is not there is
    // sent to the page that says so before the browser sees it.
    if (!name.hasQuery() && !WhyMissing(name).isEmpty()) {
        QUrl missing = m_base;
        QUrlQuery query;
        query.addQueryItem(MissingKey, name.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority));
        missing.setQuery(query);
        QTextBrowser::doSetSource(missing, type);
        return;
    }
    QTextBrowser::doSetSource(name, type);
}

QString CHelpBrowser::WhyMissing(const QUrl& name) const
{
    QUrl page = name;
    page.setFragment(QString());
    const QString file = page.path().section('/', 2);
    const QString topic = name.fragment();
    const QByteArray data = file.isEmpty() ? QByteArray() : m_engine.fileData(page);
    if (data.isEmpty()) {
        if (file.isEmpty() && !topic.isEmpty())
            return QString("The topic %1 is not in this help.").arg(topic);
        return QString("The page %1 is not in this help.").arg(file);
    }
    if (topic.isEmpty())
        return QString();
    // An anchor is an element's id or a named link.
    const QRegularExpression anchor(
        QString("\\s(name|id)\\s*=\\s*([\"'])%1\\2").arg(QRegularExpression::escape(topic)));
    if (anchor.match(QString::fromUtf8(data)).hasMatch())
        return QString();
    return QString("The topic %1 is not on the page %2.").arg(topic, file);
}

QVariant CHelpBrowser::loadResource(int, const QUrl& name)
{
    if (name.scheme() != m_base.scheme())
        return QVariant();
    const QUrlQuery query(name);
    if (query.hasQueryItem(MissingKey)) {
        QUrl asked = m_base;
        asked.setPath(QString());
        asked = asked.resolved(QUrl(query.queryItemValue(MissingKey, QUrl::FullyDecoded)));
        return MissingPage(asked, WhyMissing(asked));
    }
    return m_engine.fileData(name.adjusted(QUrl::RemoveFragment));
}

QString CHelpBrowser::MissingPage(const QUrl& asked, const QString& why) const
{
    // The page itself, when only the topic is not on it.
    QString links;
    const QUrl page = asked.adjusted(QUrl::RemoveFragment);
    if (const QString file = page.path().section('/', 2); !file.isEmpty() && !m_engine.fileData(page).isEmpty())
        links = QString("<a href=\"%1\">%2</a> &middot; ").arg(page.toString().toHtmlEscaped(), file.toHtmlEscaped());
    links += QString("<a href=\"%1index.htm\">Contents</a>").arg(m_base.toString().toHtmlEscaped());
    return QString("<html><head><meta charset=\"utf-8\"><title>Not found</title></head><body>"
                   "<h2 style=\"color:#004080\">Not found</h2><p>%1</p><p>%2</p></body></html>")
        .arg(why.toHtmlEscaped(), links);
}
