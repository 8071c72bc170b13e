#pragma once
// Shared pieces of the signature and barline tests: a staff double that
// answers what the elements read of their staff, and a drawing fixture with
// the music font selected the way the staff drawing selects it.
#include "model/draw/ViewMapping.h"
#include "model/elements/ItemEnvironment.h"
#include "model/elements/VoiceItem.h"
#include "model/font/MusicFont.h"
#include "model/signs/SignEnvironment.h"
#include "platform/MulDiv.h"
#include "platform/dc/DC.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/RenderCompare.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace signtest {

// One staff: its line distance and middle line, and the bar-line reach the
// system placement would compute for it. By default a five-line staff whose
// bar lines run from its top line to its bottom line.
class StaffDouble : public CItemEnvironment, public CSignEnvironment {
public:
    int space = 200;
    CPoint origin{0, 1000};
    CSignStaffGeometry geometry;
    bool redundantKeys = true;

    StaffDouble() { ResetGeometry(); }
    void ResetGeometry()
    {
        geometry.topLine = geometry.barlineTop = origin.y - 2 * space;
        geometry.bottomLine = geometry.barlineBottom = geometry.nextTopLine = origin.y + 2 * space;
    }

    int GetStaffSpace(const CVoice*) const override { return space; }
    CPoint GetStaffOrigin(const CVoice*) const override { return origin; }
    CSignStaffGeometry GetStaffGeometry(const CVoice*) const override { return geometry; }
    bool GetRedundantKeys(const CVoice*) const override { return redundantKeys; }
};

// Installs a staff double for the test's lifetime.
class SignEnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetItemEnvironment(&m_staff);
        SetSignEnvironment(&m_staff);
        SetItemDrawPasses(false, true, true);
        SetItemColorDisplay(false);
        SetItemCurrentVoice(true);
    }
    void TearDown() override
    {
        SetItemEnvironment(nullptr);
        SetSignEnvironment(nullptr);
        SetItemDrawPasses(false, true, true);
        SetItemColorDisplay(false);
        SetItemCurrentVoice(false);
    }

    StaffDouble m_staff;
};

// Drawing at 10 layout units per pixel, so a staff space of 200 is 20
// pixels and the middle line (document y 1000) lies at pixel row 100.
class SignDrawingTest : public SignEnvironmentTest {
protected:
    static constexpr int Width = 480;
    static constexpr int Height = 200;

    void SetUp() override
    {
        SignEnvironmentTest::SetUp();
        RemoveMusicFont();
        ASSERT_TRUE(InstallMusicFont(MELVORA_PROGRAM_DIR, "Melvora3"));
        NewImage(Width, Height);
    }
    void TearDown() override
    {
        m_dc.reset();
        RemoveMusicFont();
        SignEnvironmentTest::TearDown();
    }

    // A fresh white surface with the music font of the staff pass selected:
    // four line distances to the em, baseline alignment, transparent text.
    void NewImage(int width, int height)
    {
        m_dc.reset();
        m_image = testsupport::WhiteImage(width, height);
        m_dc = std::make_unique<CImageDC>(m_image);
        const int size = MulDiv(m_staff.space, 28800, 254);  // thousandths of a point
        LOGFONT lf;
        lf.lfHeight = -m_mapping.ScaleX(MulDiv(size, 254, 7200));
        lf.lfCharSet = SYMBOL_CHARSET;
        lf.lfFaceName = "Melvora3";
        m_dc->SelectObject(CFont(lf));
        m_dc->SetTextAlign(TA_BASELINE | TA_LEFT);
        m_dc->SetBkMode(TRANSPARENT);
    }

    // The five staff lines, one pixel high, across the image.
    void DrawStaffLines()
    {
        for (int p = -2; p <= 2; ++p)
            m_dc->FillSolidRect(0, DeviceY(m_staff.origin.y - p * m_staff.space), m_image.width(), 1, RGB(0, 0, 0));
    }

    int DeviceX(int x) const { return m_mapping.DocToDeviceX(x); }
    int DeviceY(int y) const { return m_mapping.DocToDeviceY(y); }
    int Pixels(int length) const { return m_mapping.ScaleX(length); }

    const QImage& Finished()
    {
        m_dc->Flush();
        return m_image;
    }

    static bool IsInk(QRgb pixel) { return qGray(pixel) < 128; }
    static bool IsWhite(QRgb pixel) { return (pixel & 0xFFFFFF) == 0xFFFFFF; }

    // Runs [begin, end) of ink along one pixel row.
    std::vector<std::pair<int, int>> InkRuns(int row)
    {
        const QImage& image = Finished();
        std::vector<std::pair<int, int>> runs;
        int begin = -1;
        for (int x = 0; x <= image.width(); ++x) {
            const bool ink = x < image.width() && IsInk(image.pixel(x, row));
            if (ink && begin < 0)
                begin = x;
            if (!ink && begin >= 0) {
                runs.emplace_back(begin, x);
                begin = -1;
            }
        }
        return runs;
    }

    // The vertical centre of the ink between columns x0 and x1 (exclusive),
    // or -1 when there is none.
    double InkCentreY(int x0, int x1)
    {
        const QImage& image = Finished();
        long sum = 0, count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = std::max(0, x0); x < std::min(x1, image.width()); ++x)
                if (IsInk(image.pixel(x, y))) {
                    sum += y;
                    ++count;
                }
        return count ? double(sum) / double(count) : -1.0;
    }

    CViewMapping m_mapping{2540000, 2540000, 0, 0};
    QImage m_image;
    std::unique_ptr<CImageDC> m_dc;
    CMessageBoxRecorder m_messages;
};

}  // namespace signtest
