#pragma once
// The page side of the help window: a text browser that reads its pages
// and pictures from the help engine (qthelp:// addresses). What cannot be
// shown, it says on the page: a page that is not in the help file, a topic
// that is not on its page or not in the file at all.
#include <QTextBrowser>
#include <QUrl>

#include <functional>

class QHelpEngineCore;

class CHelpBrowser : public QTextBrowser {
public:
    CHelpBrowser(QHelpEngineCore& engine, const QUrl& base, QWidget* parent);

    // Links into another help file (its own virtual folder) go here with
    // the folder and the page; links out of the help go nowhere.
    std::function<void(const QString& folder, const QString& page)> m_openOtherFile;

    QVariant loadResource(int type, const QUrl& name) override;
    // The message a request that cannot be shown gave; empty when the page
    // shows.
    const QString& Missing() const { return m_missing; }

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

private:
    QString Folder() const;
    // The page that says m_missing, with a link to the page named.
    QString MissingPage(const QString& page) const;

    QHelpEngineCore& m_engine;
    QUrl m_base;  // qthelp://<namespace>/<folder>/
    QUrl m_requested;
    QString m_missing;
};
