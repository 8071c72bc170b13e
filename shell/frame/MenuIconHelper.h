#pragma once
// Menus drawn by the program: beside each command the image of the toolbar
// button of the same command, checks as boxed images, the system's menu
// colours. ConvertMenu marks the items of a menu (and its sub-menus) as ours
// and records their texts; the helper, a proxy style set on the converted
// menus, then measures and draws them.
#include <QImage>
#include <QPointer>
#include <QProxyStyle>

#include <map>
#include <memory>
#include <string>
#include <vector>

class CToolBarEx;
class QAction;
class QFontMetrics;
class QMenu;
class QMenuBar;
class QPainter;

struct CMenuItemRecord {
    int nID = 0;            // command id, or PopupId / SeparatorId
    std::string text;       // Windows-1252, the accelerator after a tab
};

class CMenuIconHelper : public QProxyStyle {
public:
    static constexpr int PopupId = -2;
    static constexpr int SeparatorId = -3;
    static constexpr int ImageWidth = 16;
    static constexpr int ImageHeight = 15;
    static constexpr int CheckImageSize = 19;
    // Room around an item's text: the label starts LabelIndent pixels into
    // the text area, and LabelRightMargin pixels stay free on the right;
    // AcceleratorGap lies between the label and its accelerator.
    static constexpr int LabelIndent = 3;
    static constexpr int LabelRightMargin = 14;
    static constexpr int AcceleratorGap = 20;

    explicit CMenuIconHelper(bool convertTopLevel = false);
    ~CMenuIconHelper() override;

    // Every button's command now shows this bar's image; a later bar with
    // the same command replaces the earlier one.
    void AddToolbar(CToolBarEx* bar);
    CToolBarEx* ToolbarFor(int id) const;

    // Makes every item of the menu and of its sub-menus ours, with its
    // current text. Pop-up items inside a pop-up are converted too.
    void ConvertMenu(QMenu* menu);
    // The menu bar: its pop-ups are converted; their titles stay plain
    // text unless the helper converts the top level.
    void ConvertMenuBar(QMenuBar* bar);

    bool IsOwnerDrawn(const QAction* action) const;
    // Null for an item that is not ours or has no text.
    const CMenuItemRecord* Record(const QAction* action) const;
    std::size_t RecordCount() const { return m_records.size(); }

    QSize MeasureItem(const QAction* action) const;
    // Draws the item into target at rect (an image: the disabled look is
    // worked on its pixels).
    void DrawItem(QImage& target, const QRect& rect, const QAction* action, bool selected) const;
    // Where an item of that rectangle draws its text: the label from the
    // left, the accelerator right-aligned.
    static QRect TextRect(const QRect& item, const QFontMetrics& metrics);
    // A label's drawn width ("&" marks the mnemonic).
    static int LabelWidth(const QFontMetrics& metrics, const QString& label);
    // The width a menu adds for the item's accelerator to its whole column.
    static int MenuTabWidth(const QAction* action, const QFontMetrics& menuMetrics);
    // The item alone, at its measured height and the given width.
    QImage RenderItem(const QAction* action, int width, bool selected) const;

    const QImage& CheckImage() const { return m_checkImage; }
    static int CommandIdOf(const QAction* action);

    // Proxy style hooks for the converted menus.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;

private:
    void ConvertMenu(QMenu* menu, int depth);
    void ConvertItem(QAction* action, bool popupInsidePopup);
    void ReadText(QAction* action);
    static std::string FullText(const QAction* action);
    static QImage BuildCheckImage();

    std::vector<std::unique_ptr<CMenuItemRecord>> m_records;
    std::map<int, CMenuItemRecord*> m_commandRecords;
    std::map<const QAction*, CMenuItemRecord*> m_itemRecords;
    std::map<unsigned short, QPointer<CToolBarEx>> m_commandMap;
    QImage m_checkImage;
    bool m_bConvertTopLevel;
};
