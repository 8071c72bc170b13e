#pragma once
// A formatted one-staff system of a few quarter notes on which the object
// tests hang their kinds: anchor points come from the real containers and
// the chord layout, and the staff draws its objects in its passes as the
// score view does.
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/Chord.h"
#include "model/font/MusicFont.h"
#include "platform/dc/DC.h"
#include "tests/model/FormatTestSupport.h"
#include "tests/support/RenderCompare.h"

#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace graphictest {

class KindScene : public layouttest::LayoutTest {
protected:
    static constexpr int Quarter = 2;

    void SetUp() override
    {
        LayoutTest::SetUp();
        doc.paperWidth = 8000;
        doc.leftMargin = doc.rightMargin = 1000;
        m_system = MakeSystem();
        m_system->SetLeftMargin(2);
        m_system->SetNameMode(0);
        CStaff& staff = *m_system->GetStaff(0);
        CStaff::Metrics m;
        m.y = 2400;
        m.spaceAbove = 2200;
        m.spaceBelow = 2200;
        m.topLine = m.barlineTop = 2000;
        m.bottomLine = m.barlineBottom = m.nextTopLine = 2800;
        staff.SetMetrics(m);
    }

    // Chords of the given steps, then the layout.
    void Notes(std::initializer_list<int> steps)
    {
        CVoice& v = Voice(*m_system);
        for (int step : steps)
            m_notes.push_back(layouttest::Note(v, Quarter, step));
        m_system->Format();
        // Top and bottom come with drawing; draw once off-screen.
        QImage scratch = testsupport::WhiteImage(8, 8);
        CImageDC dc(scratch);
        Staff().Draw(dc, Mapping(10000), CRect(0, 0, 100000, 100000), false, CStaffViewFlags{});
    }

    CStaff& Staff() { return *m_system->GetStaff(0); }
    CChord& Note(int i) { return *m_notes[size_t(i)]; }

    // The mapping at a zoom in 1/100 % on a 96 dpi screen, the staff's
    // band showing from the top.
    static CViewMapping Mapping(int zoom)
    {
        return CViewMapping(zoom * 96, zoom * 96, 0, 0);
    }

    // The staff at 100 % above the staff at 400 %, for a musician to judge
    // and for the reference images.
    QImage Picture()
    {
        const CViewMapping small = Mapping(10000);
        const CViewMapping large = Mapping(40000);
        const int width = large.ScaleX(5000);
        const int smallHeight = small.ScaleY(4800);
        const int largeHeight = large.ScaleY(4800);
        QImage image = testsupport::WhiteImage(width, smallHeight + largeHeight + 2);
        {
            CImageDC dc(image, DeviceKind::WindowSurface);
            Staff().Draw(dc, small, CRect(0, 0, 100000, 100000), false, CStaffViewFlags{});
            dc.FillSolidRect(0, smallHeight, width, 1, RGB(200, 200, 255));
            dc.SetViewportOrg(0, smallHeight + 2);
            Staff().Draw(dc, large, CRect(0, 0, 100000, 100000), false, CStaffViewFlags{});
            dc.Flush();
        }
        return image;
    }

    std::unique_ptr<CSystem> m_system;
    std::vector<CChord*> m_notes;
};

// The music font for the pictures, installed for one test.
class MusicFontScope {
public:
    MusicFontScope()
    {
        RemoveMusicFont();
        EXPECT_TRUE(InstallMusicFont(MELVORA_PROGRAM_DIR, "Melvora3"));
    }
    ~MusicFontScope() { RemoveMusicFont(); }
    MusicFontScope(const MusicFontScope&) = delete;
    MusicFontScope& operator=(const MusicFontScope&) = delete;
};

}  // namespace graphictest
