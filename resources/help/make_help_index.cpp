// Builds the full-text search index of a help collection, beside it
// (.<name>/fts), at build time: the program only reads its program folder,
// so its help windows search an index that is there already.
//
//     make_help_index <collection.qhc>
#include <QGuiApplication>
#include <QEventLoop>
#include <QHelpEngineCore>
#include <QHelpSearchEngine>

#include <cstdio>

int main(int argc, char** argv)
{
    // Indexing reads the pages as rich text, which needs fonts.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_help_index <collection.qhc>\n");
        return 2;
    }
    QHelpEngineCore engine(QString::fromLocal8Bit(argv[1]));
    if (!engine.setupData()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(engine.error()));
        return 1;
    }
    QHelpSearchEngine search(&engine);
    QEventLoop loop;
    QObject::connect(&search, &QHelpSearchEngine::indexingFinished, &loop, &QEventLoop::quit);
    search.reindexDocumentation();
    loop.exec();
    return 0;
}
