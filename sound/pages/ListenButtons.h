#pragma once
// The listen buttons of the stave sound page and the instrument chooser:
// "&1" ... "&5" (1501-1505) and under each a colour bar (1506-1510) that
// acts the same; button n plays the test melody from 36 + 12 n.
#include "sound/core/TestMelodies.h"

#include <functional>

class CControlHost;
class QWidget;

constexpr int IDC_LISTEN_FIRST = 1501;
constexpr int IDC_LISTEN_BAR_FIRST = 1506;
constexpr int ListenButtonCount = 5;

inline int ListenBasePitch(int n) { return 36 + 12 * n; }

// Adds the buttons and bars in a row from (x, y) in dialog units, each
// width wide.
void AddListenButtons(CControlHost& h, int x, int y, int width);
// Gives the bars their colours and connects all ten to play(n).
void AttachListenButtons(CControlHost& host, std::function<void(int n)> play);
void EnableListenButtons(CControlHost& host, bool enable);

// Starts the request after disabling the buttons; when it ends, a queued
// call enables them again through refresh, unless the window is gone.
void PlayListenMelody(CControlHost& host, QWidget* window, TestMelodyRequest request,
                      std::function<void()> refresh);
