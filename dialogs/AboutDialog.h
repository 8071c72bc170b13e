#pragma once
// Help/Info on Melvora: the program's name and version beside its picture.
#include "dialogs/DialogX.h"

#include <string>

constexpr int IDD_ABOUT = 100;

class CAboutDialog : public CDialogX {
public:
    explicit CAboutDialog(QWidget* parent = nullptr);
    bool OnInitDialog() override;

    // The version the program registers ("4.0").
    static std::string Version();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
