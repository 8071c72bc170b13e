#include "shell/startup/help/HelpWindow.h"

#include "shell/startup/help/HelpBrowser.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHelpContentItem>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>

namespace {

enum PaneIndex { ContentsPane, IndexPane, SearchPane };

// The virtual folder of the collection's pages: the first path segment of
// its files.
QString VirtualFolder(QHelpEngine& engine, const QString& ns)
{
    for (const QUrl& file : engine.files(ns, QString()))
        if (const QString folder = file.path().section('/', 1, 1); !folder.isEmpty())
            return folder;
    return QString();
}

}  // namespace

std::unique_ptr<CHelpWindow> CHelpWindow::Open(const QString& collection, QString* error)
{
    if (!QFileInfo(collection).isFile()) {
        *error = QString("The help file %1 is missing.").arg(collection);
        return nullptr;
    }
    auto engine = std::make_unique<QHelpEngine>(collection);
    // The program folder is read-only: the collection and its search
    // index, both made at build time, are only read.
    engine->setReadOnly(true);
    if (!engine->setupData()) {
        *error = QString("The help file %1 cannot be read: %2").arg(collection, engine->error());
        return nullptr;
    }
    const QStringList namespaces = engine->registeredDocumentations();
    const QString folder = namespaces.isEmpty() ? QString() : VirtualFolder(*engine, namespaces.front());
    if (folder.isEmpty()) {
        *error = QString("The help file %1 holds no pages.").arg(collection);
        return nullptr;
    }
    const QUrl base(QString("qthelp://%1/%2/").arg(namespaces.front(), folder));
    std::unique_ptr<CHelpWindow> window(new CHelpWindow(engine.release(), base));
    window->setProperty("collection", collection);
    return window;
}

CHelpWindow::CHelpWindow(QHelpEngine* engine, const QUrl& base) : m_engine(engine), m_base(base)
{
    m_engine->setParent(this);
    setObjectName("helpWindow");
    // A window of its own: closing it hides it, and it does not hold the
    // program open after the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    const QRegularExpression title("<title>([^<]*)</title>", QRegularExpression::CaseInsensitiveOption);
    m_title = title.match(QString::fromUtf8(m_engine->fileData(m_base.resolved(QUrl("index.htm"))))).captured(1).trimmed();
    if (m_title.isEmpty())
        m_title = "Help";

    m_panes = new QTabWidget;
    m_panes->setObjectName("helpPanes");
    QHelpContentWidget* contents = m_engine->contentWidget();
    contents->setObjectName("helpContents");
    contents->setHeaderHidden(true);
    m_panes->addTab(contents, "&Contents");
    m_panes->addTab(MakeIndexPane(), "I&ndex");
    m_panes->addTab(MakeSearchPane(), "&Search");
    // The index pane takes the keyboard in its keyword field.
    QObject::connect(m_panes, &QTabWidget::currentChanged, this, [this](int pane) {
        if (pane == IndexPane)
            m_indexFilter->setFocus();
    });
    QObject::connect(contents, &QHelpContentWidget::linkActivated, this, [this](const QUrl& url) { ShowUrl(url); });
    // One click opens an entry's page, as a link does; the platform's
    // activation (a double-click, Return) still does too.
    QObject::connect(contents, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (QHelpContentItem* item = m_engine->contentModel()->contentItemAt(index))
            ShowUrl(item->url());
    });
    QObject::connect(m_engine->contentModel(), &QHelpContentModel::contentsCreated, this, [this, contents] {
        contents->expandToDepth(0);
        OnPageChanged(m_page->source());
    });

    auto* splitter = new QSplitter;
    splitter->addWidget(m_panes);
    splitter->addWidget(MakePageSide());
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({270, 630});
    setCentralWidget(splitter);
    resize(960, 680);
    setWindowTitle(m_title);
}

CHelpWindow::~CHelpWindow() = default;

QWidget* CHelpWindow::MakeIndexPane()
{
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    auto* label = new QLabel("&Type in the keyword to find:");
    m_indexFilter = new QLineEdit;
    m_indexFilter->setObjectName("helpIndexFilter");
    label->setBuddy(m_indexFilter);
    QHelpIndexWidget* index = m_engine->indexWidget();
    index->setObjectName("helpIndex");
    auto* display = new QPushButton("&Display");
    layout->addWidget(label);
    layout->addWidget(m_indexFilter);
    layout->addWidget(index, 1);
    layout->addWidget(display, 0, Qt::AlignRight);
    QObject::connect(m_indexFilter, &QLineEdit::textChanged, index, [index](const QString& text) {
        index->filterIndices(text);
    });
    QObject::connect(m_indexFilter, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
    QObject::connect(display, &QPushButton::clicked, index, &QHelpIndexWidget::activateCurrentItem);
    QObject::connect(index, &QHelpIndexWidget::documentActivated, this,
                     [this](const QHelpLink& link, const QString&) { ShowUrl(link.url); });
    // A keyword of several topics: the user picks one from the list of the
    // topics found.
    QObject::connect(index, &QHelpIndexWidget::documentsActivated, this,
                     [this, index](const QList<QHelpLink>& links, const QString&) {
                         auto* menu = new QMenu(this);
                         menu->setObjectName("helpTopicsFound");
                         menu->setAttribute(Qt::WA_DeleteOnClose);
                         for (const QHelpLink& link : links) {
                             QAction* topic = menu->addAction(link.title.isEmpty() ? link.url.fileName() : link.title);
                             const QUrl url = link.url;
                             QObject::connect(topic, &QAction::triggered, this, [this, url] { ShowUrl(url); });
                         }
                         const QRect item = index->visualRect(index->currentIndex());
                         menu->popup(index->viewport()->mapToGlobal(item.bottomLeft()));
                     });
    return pane;
}

QWidget* CHelpWindow::MakeSearchPane()
{
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    QHelpSearchEngine* search = m_engine->searchEngine();
    QHelpSearchQueryWidget* query = search->queryWidget();
    query->setObjectName("helpSearchQuery");
    QHelpSearchResultWidget* results = search->resultWidget();
    results->setObjectName("helpSearchResults");
    layout->addWidget(query);
    layout->addWidget(results, 1);
    QObject::connect(query, &QHelpSearchQueryWidget::search, this, [search, query] {
        search->search(query->searchInput());
    });
    // A hit shows its page at the first searched word, marked.
    QObject::connect(results, &QHelpSearchResultWidget::requestShowLink, this, [this, query](const QUrl& url) {
        ShowUrl(url);
        const QStringList words = query->searchInput().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& word : words) {
            QString plain = word;
            plain.remove(QLatin1Char('"')).remove(QLatin1Char('*'));
            m_page->moveCursor(QTextCursor::Start);
            if (!plain.isEmpty() && m_page->find(plain))
                break;
        }
    });
    return pane;
}

QWidget* CHelpWindow::MakePageSide()
{
    auto* side = new QWidget;
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar;
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_page = new CHelpBrowser(*m_engine, m_base, side);
    m_page->setObjectName("helpPage");
    m_page->m_openOtherFile = [this](const QString& folder, const QString& page) {
        if (m_openOtherFile)
            m_openOtherFile(folder, page);
    };
    QAction* back = bar->addAction("&Back", m_page, &QTextBrowser::backward);
    back->setShortcut(QKeySequence::Back);
    back->setEnabled(false);
    QAction* forward = bar->addAction("&Forward", m_page, &QTextBrowser::forward);
    forward->setShortcut(QKeySequence::Forward);
    forward->setEnabled(false);
    bar->addAction("&Home", this, [this] { ShowUrl(m_base.resolved(QUrl("index.htm"))); });
    QObject::connect(m_page, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    QObject::connect(m_page, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    // The browser tells the new page before its source() has it.
    QObject::connect(m_page, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) { OnPageChanged(url); });
    layout->addWidget(bar);
    layout->addWidget(m_page, 1);
    return side;
}

void CHelpWindow::Show(const HelpWindowRequest& request)
{
    QUrl url;
    if (!request.topic.empty()) {
        const QString topic = QString::fromStdString(request.topic);
        const QList<QHelpLink> found = m_engine->documentsForIdentifier(topic);
        url = found.isEmpty() ? m_base : found.front().url;
        if (found.isEmpty())
            url.setFragment(topic);
    } else {
        url = m_base.resolved(QUrl(QString::fromStdString(request.page.empty() ? "index.htm" : request.page)));
    }
    switch (request.pane) {
    case HelpPane::Keep:
        break;
    case HelpPane::Contents:
        m_panes->setCurrentIndex(ContentsPane);
        break;
    case HelpPane::Index:
        m_panes->setCurrentIndex(IndexPane);
        m_indexFilter->setFocus();
        break;
    case HelpPane::Search:
        m_panes->setCurrentIndex(SearchPane);
        break;
    }
    // Opened from a modal dialog (its Help button, F1), the window stands
    // above that dialog and takes input while it runs.
    create();
    if (QWindow* handle = windowHandle()) {
        QWidget* modal = QApplication::activeModalWidget();
        handle->setTransientParent(modal && modal->windowHandle() ? modal->windowHandle() : nullptr);
    }
    ShowUrl(url);
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void CHelpWindow::ShowUrl(const QUrl& url)
{
    // The page that shows already (a second F1): back to its anchor.
    if (url == m_page->source()) {
        if (url.hasFragment())
            m_page->scrollToAnchor(url.fragment());
        return;
    }
    m_page->setSource(url);
}

void CHelpWindow::OnPageChanged(const QUrl& shown)
{
    const QString title = m_page->documentTitle();
    setWindowTitle(title.isEmpty() || title == m_title ? m_title : m_title + " - " + title);
    // The contents show where the page is: the entry of the page and its
    // anchor, else of the page.
    QHelpContentWidget* contents = m_engine->contentWidget();
    QHelpContentModel* model = m_engine->contentModel();
    QUrl page = shown;
    page.setFragment(QString());
    QModelIndex exact, ofPage;
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < model->rowCount(parent) && !exact.isValid(); ++row) {
            const QModelIndex at = model->index(row, 0, parent);
            if (const QHelpContentItem* item = model->contentItemAt(at)) {
                if (item->url() == shown)
                    exact = at;
                else if (!ofPage.isValid() && item->url() == page)
                    ofPage = at;
            }
            walk(at);
        }
    };
    walk(QModelIndex());
    const QModelIndex at = exact.isValid() ? exact : ofPage;
    if (at.isValid()) {
        contents->setCurrentIndex(at);
        contents->scrollTo(at);
    }
}
