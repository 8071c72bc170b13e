#pragma once
// The help window of one help file: contents, index and full-text search
// in panes beside the page, Back, Forward and Home above it. It has no
// owner window and does not keep the program running when the main window
// closes.
#include "shell/startup/HelpWindowModule.h"

#include <QMainWindow>
#include <QUrl>

#include <functional>
#include <memory>

class CHelpBrowser;
class QHelpEngine;
class QLineEdit;
class QTabWidget;

class CHelpWindow : public QMainWindow {
public:
    // The window of the collection; null, and why in error, when the
    // collection cannot be read.
    static std::unique_ptr<CHelpWindow> Open(const QString& collection, QString* error);
    ~CHelpWindow() override;

    void Show(const HelpWindowRequest& request);

    // Links into another help file: its folder and the page.
    std::function<void(const QString& folder, const QString& page)> m_openOtherFile;

private:
    CHelpWindow(QHelpEngine* engine, const QUrl& base);
    QWidget* MakeIndexPane();
    QWidget* MakeSearchPane();
    QWidget* MakePageSide();
    void ShowUrl(const QUrl& url);
    void OnPageChanged(const QUrl& shown);

    QHelpEngine* m_engine;
    QUrl m_base;  // qthelp://<namespace>/<folder>/
    QString m_title;
    QTabWidget* m_panes = nullptr;
    QLineEdit* m_indexFilter = nullptr;
    CHelpBrowser* m_page = nullptr;
};
