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

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

private:
    QString Folder() const;
    // Why a page of this file cannot be shown; empty when it can.
    QString WhyMissing(const QUrl& name) const;
    // The page that says why the request cannot be shown, with a link to
    // the page it names when only the topic is not there.
    QString MissingPage(const QUrl& asked, const QString& why) const;

    QHelpEngineCore& m_engine;
    QUrl m_base;  // qthelp://<namespace>/<folder>/
};
