// The stave names in the continuous view: the strip starts at the left
// edge of the window, and a name, whichever way it is aligned, shows whole
// there, its first letter included, at every zoom.
#include "tests/views/ScoreViewFixture.h"

#include "model/templates/StaveTemplate.h"
#include "model/templates/TemplateSystem.h"

#include <QDir>

namespace {

class ScoreViewStaveNames : public ScoreViewTest {};

// The columns from the left edge of the picture to its first dark pixel in
// the band of rows; -1 for none.
int FirstInkColumn(const QImage& image, int top, int bottom)
{
    for (int x = 0; x < image.width(); ++x)
        for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y)
            if (qGray(image.pixel(x, y)) < 160)
                return x;
    return -1;
}

TEST_F(ScoreViewStaveNames, ANameInTheContinuousViewShowsWhole)
{
    CTemplateSystem& templates = score->GetTemplateSystem();
    for (const char* name : {"Violin", "Wood block", "Alto"})
        for (uint8_t align : {CTemplateSystem::alignLeft, CTemplateSystem::alignCentre, CTemplateSystem::alignRight})
            for (int zoom : {100, 200, 400}) {
                SCOPED_TRACE(std::string(name) + " align " + std::to_string(align) + " zoom " + std::to_string(zoom));
                templates.GetTemplate(0)->m_strFullName = name;
                templates.m_nNameAlignment = align;
                templates.MeasureNames();
                score->GetSystem(0)->SetNameMode(2);
                score->GetSystem(0)->PlaceStaves();
                score->GetSystem(0)->Format();
                score->LayoutPages(false);
                PageLayout::ArrangeView strip{false, 800};
                PageLayout::ArrangePages(*score, &strip);
                view->SetZoom(zoom * 100);
                view->OnScroll(0x0606, 0, true);  // to the start on both axes
                view->Invalidate();
                const QImage image = Surface(view);
                // The staff's band: its top line to its bottom line, and a
                // line above and below.
                const CStaff* staff = score->GetSystem(0)->GetStaff(0);
                const CViewMapping& mapping = view->GetMapping();
                const int first = FirstInkColumn(image, mapping.DocToDeviceY(staff->GetOrigin().y - 200),
                                                 mapping.DocToDeviceY(staff->GetOrigin().y + 1000));
                if (std::string(name) == "Violin" && zoom == 200 && align == CTemplateSystem::alignLeft) {
                    QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
                    image.save(QString(MELVORA_TEST_OUTPUT_DIR) + "/continuous-view-stave-name.png");
                }
                // Ink from the first column on would be a letter cut at the
                // window's edge.
                EXPECT_GE(first, 2);
            }
}

}  // namespace
