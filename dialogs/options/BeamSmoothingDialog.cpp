#include "dialogs/options/BeamSmoothingDialog.h"

#include "dialogs/DialogTemplate.h"
#include "model/app/AppState.h"
#include "model/draw/AntiAliasBitmap.h"
#include "platform/dc/DC.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSlider>

#include <algorithm>

namespace {

constexpr int IDC_DARK = 1101;
constexpr int IDC_LIGHT = 1102;
constexpr int IDC_PREVIEW = 1801;

// The preview area: draws the beam at every paint.
class CSmoothingPreview : public QLabel {
public:
    explicit CSmoothingPreview(const CBeamSmoothingDialog* dialog) : m_dialog(dialog)
    {
        setFrameStyle(QFrame::Box | QFrame::Plain);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QLabel::paintEvent(event);
        if (!m_dialog)
            return;
        QPainter painter(this);
        painter.drawImage(1, 1, m_dialog->RenderPreview());
    }

private:
    const CBeamSmoothingDialog* m_dialog;
};

QSlider* HorizontalSlider()
{
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setTickPosition(QSlider::TicksBelow);
    return slider;
}

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::Static, IDC_STATIC, "&Dark edge:", {7, 8, 60, 18});
    h.AddWidget(HorizontalSlider(), IDC_DARK, {62, 4, 213, 22}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "&Light edge:", {7, 30, 60, 40});
    h.AddWidget(HorizontalSlider(), IDC_LIGHT, {62, 26, 213, 44}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "Preview:", {7, 50, 213, 60});
    // The template serves other hosts too (the test of every template).
    h.AddWidget(new CSmoothingPreview(dynamic_cast<const CBeamSmoothingDialog*>(&h)), IDC_PREVIEW, {7, 62, 213, 94});
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "OK", {107, 102, 157, 116}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {163, 102, 213, 116});
}

const CDialogTemplateRegistrar beamSmoothing({IDD_BEAM_SMOOTHING, "Optimize beam smoothing", {220, 123}, Build});

}  // namespace

CBeamSmoothingDialog::CBeamSmoothingDialog(QWidget* parent) : CDialogX(IDD_BEAM_SMOOTHING, parent) {}

bool CBeamSmoothingDialog::OnInitDialog()
{
    CDialogX::OnInitDialog();
    if (auto* dark = GetDlgItemAs<QSlider>(IDC_DARK)) {
        dark->setRange(0, 128);
        dark->setPageStep(16);
        dark->setTickInterval(16);
        dark->setValue(g_nSmoothDark);
        QObject::connect(dark, &QSlider::valueChanged, this, [this] { OnHScroll(); });
    }
    if (auto* light = GetDlgItemAs<QSlider>(IDC_LIGHT)) {
        light->setRange(160, 255);
        light->setPageStep(16);
        light->setTickInterval(16);
        light->setValue(g_nSmoothLight);
        QObject::connect(light, &QSlider::valueChanged, this, [this] { OnHScroll(); });
    }
    return true;
}

void CBeamSmoothingDialog::OnHScroll()
{
    if (const auto* dark = GetDlgItemAs<QSlider>(IDC_DARK))
        g_nSmoothDark = dark->value();
    if (const auto* light = GetDlgItemAs<QSlider>(IDC_LIGHT))
        g_nSmoothLight = light->value();
    if (QWidget* preview = GetDlgItem(IDC_PREVIEW))
        preview->update();
}

QImage CBeamSmoothingDialog::RenderPreview() const
{
    const QWidget* preview = GetDlgItem(IDC_PREVIEW);
    // Without its top and left pixel row (and the frame's other edges).
    const int w = preview ? preview->width() - 2 : 0;
    const int h = preview ? preview->height() - 2 : 0;
    QImage image(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
    image.fill(Qt::white);
    if (w <= 20 || h <= 8)
        return image;
    CImageDC dc(image, DeviceKind::WindowSurface);
    {
        CAntiAliasBitmap beam(&dc, w, h);
        beam.DrawBeam(10, h / 2, w - 20, h / 2 - 7, 7);
        dc.BitBlt(0, 0, w, h, &beam.GetDC(), 0, 0, SRCCOPY);
    }
    dc.Flush();
    return image;
}
