#include "shell/startup/help/HelpBrowser.h"

#include <QHelpEngineCore>
#include <QRegularExpression>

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
    m_requested = name;
    m_missing.clear();
    QTextBrowser::doSetSource(name, type);
}

QVariant CHelpBrowser::loadResource(int type, const QUrl& name)
{
    if (name.scheme() != m_base.scheme())
        return QVariant();
    QUrl page = name;
    page.setFragment(QString());
    const QByteArray data = m_engine.fileData(page);
    if (type != QTextDocument::HtmlResource)
        return data;
    const QString file = page.path().section('/', 2);
    // The anchor asked for: the request's, where the browser passes the
    // page without it.
    QUrl requestedPage = m_requested;
    requestedPage.setFragment(QString());
    const QString topic = name.hasFragment() ? name.fragment() : requestedPage == page ? m_requested.fragment() : QString();
    if (data.isEmpty()) {
        if (file.isEmpty() && !topic.isEmpty())
            m_missing = QString("The topic %1 is not in this help.").arg(topic);
        else
            m_missing = QString("The page %1 is not in this help.").arg(file);
        return MissingPage(QString());
    }
    if (!topic.isEmpty()) {
        // An anchor is an element's id or a named link.
        const QRegularExpression anchor(
            QString("\\s(name|id)\\s*=\\s*([\"'])%1\\2").arg(QRegularExpression::escape(topic)));
        if (!anchor.match(QString::fromUtf8(data)).hasMatch()) {
            m_missing = QString("The topic %1 is not on the page %2.").arg(topic, file);
            return MissingPage(file);
        }
    }
    return data;
}

QString CHelpBrowser::MissingPage(const QString& page) const
{
    QString links;
    if (!page.isEmpty())
        links = QString("<a href=\"%1\">%2</a> &middot; ").arg(page.toHtmlEscaped(), page.toHtmlEscaped());
    links += QString("<a href=\"%1index.htm\">Contents</a>").arg(m_base.toString().toHtmlEscaped());
    return QString("<html><head><meta charset=\"utf-8\"><title>Not found</title></head><body>"
                   "<h2 style=\"color:#004080\">Not found</h2><p>%1</p><p>%2</p></body></html>")
        .arg(m_missing.toHtmlEscaped(), links);
}
