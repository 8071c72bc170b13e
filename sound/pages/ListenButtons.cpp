#include "sound/pages/ListenButtons.h"

#include "dialogs/ControlHost.h"
#include "dialogs/OwnerDrawButton.h"
#include "platform/dc/DC.h"
#include "sound/pages/SoundServices.h"

#include <QCoreApplication>
#include <QPointer>

#include <memory>
#include <string>

void AddListenButtons(CControlHost& h, int x, int y, int width)
{
    for (int n = 0; n < ListenButtonCount; ++n) {
        const int left = x + n * (width + 3);
        h.AddControl(CControlKind::PushButton, IDC_LISTEN_FIRST + n, "&" + std::to_string(n + 1),
                     {left, y, left + width, y + 14}, n == 0 ? CtlGroup : 0u);
    }
    for (int n = 0; n < ListenButtonCount; ++n) {
        const int left = x + n * (width + 3);
        h.AddWidget(new COwnerDrawButton, IDC_LISTEN_BAR_FIRST + n, {left, y + 16, left + width, y + 21});
    }
}

void AttachListenButtons(CControlHost& host, std::function<void(int n)> play)
{
    static constexpr COLORREF colors[ListenButtonCount] = {RGB(0, 0, 0), RGB(160, 0, 0), RGB(255, 0, 0),
                                                           RGB(255, 160, 0), RGB(255, 255, 0)};
    for (int n = 0; n < ListenButtonCount; ++n) {
        if (auto* bar = host.GetDlgItemAs<COwnerDrawButton>(IDC_LISTEN_BAR_FIRST + n)) {
            const COLORREF color = colors[n];
            bar->SetPainter([color](CDC& dc, const CRect& rect, unsigned state) {
                dc.FillSolidRect(rect, (state & ODS_DISABLED) ? RGB(192, 192, 192) : color);
            });
            bar->setFocusPolicy(Qt::NoFocus);
        }
        host.OnClicked(IDC_LISTEN_FIRST + n, [play, n] { play(n); });
        host.OnClicked(IDC_LISTEN_BAR_FIRST + n, [play, n] { play(n); });
    }
}

void EnableListenButtons(CControlHost& host, bool enable)
{
    for (int id = IDC_LISTEN_FIRST; id < IDC_LISTEN_BAR_FIRST + ListenButtonCount; ++id)
        host.EnableDlgItem(id, enable);
}

void PlayListenMelody(CControlHost& host, QWidget* window, TestMelodyRequest request, std::function<void()> refresh)
{
    // One melody at a time per window: the buttons stay off while it plays.
    EnableListenButtons(host, false);
    // The worker only hands the shared guard on; the window is looked at on
    // the interface thread, where it may have gone in the meantime.
    auto guard = std::make_shared<const QPointer<QWidget>>(window);
    auto then = std::make_shared<const std::function<void()>>(std::move(refresh));
    StartTestMelody(GetSoundServices().out, std::move(request), [guard, then] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, then] {
                if (*guard && *then)
                    (*then)();
            },
            Qt::QueuedConnection);
    });
}
