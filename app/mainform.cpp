#include "app/mainform.hpp"

#include <QComboBox>
#include <QCursor>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>

#include <algorithm>

namespace zyl {
namespace {

QFont ToQFont(const TFont& f, bool bold = false) {
  QFont q(QString::fromStdString(f.Name));
  q.setPixelSize(f.Height);
  q.setBold(bold);
  return q;
}

// Font condensed just enough for Text to fit Width pixels. The window's layout keeps its stored
// label widths; a face whose advances are wider than the layout's (Debian's Tahoma Bold draws
// "No. of Neighbors" 109 px wide against 105) is narrowed a few percent rather than cut or
// allowed to run into the next control.
QFont FittedFont(QFont Font, const QString& Text, int Width) {
  for (int stretch = 100; stretch >= 80; --stretch) {  // never below 80 %: still legible
    Font.setStretch(stretch);
    if (QFontMetrics(Font).horizontalAdvance(Text) <= Width) break;
  }
  return Font;
}

// One 16 × 16 image of a bitmap holding several side by side, with its bottom-left pixel's colour
// made transparent.
QPixmap GlyphImage(const TBitmap& glyph, int index) {
  QImage img(16, 16, QImage::Format_ARGB32);
  const std::uint32_t key = glyph.ScanLine(15)[0];
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const std::uint32_t p = glyph.ScanLine(y)[index * 16 + x];
      img.setPixel(x, y, p == key ? 0u : (0xFF000000u | p));
    }
  return QPixmap::fromImage(img);
}

// The local-model list. While its popup is open the popup has the mouse, so the list never
// hears the pointer leave; once the popup closes it asks where the pointer is, and drops its
// hover shading when the pointer is elsewhere.
class TModelList : public QComboBox {
public:
  using QComboBox::QComboBox;
  void hidePopup() override {
    QComboBox::hidePopup();
    setAttribute(Qt::WA_UnderMouse, rect().contains(mapFromGlobal(QCursor::pos())));
    update();
  }
};

}  // namespace

TBitmap NewDataGlyph() {
  // A fresh scatter of two classes: blue and red points; the disabled image shows them embossed
  // in grey.
  TBitmap b(32, 16);
  b.Fill(clOlive);  // the transparent colour
  TCanvas& c = b.Canvas();
  struct TDot {
    int x, y;
    TColor color;
  };
  static constexpr TDot dots[] = {{3, 4, ClassColors[0]},  {7, 2, ClassColors[0]}, {4, 9, ClassColors[0]},
                                  {9, 7, ClassColors[1]},  {13, 4, ClassColors[1]}, {11, 12, ClassColors[1]},
                                  {6, 13, ClassColors[0]}, {14, 10, ClassColors[1]}};
  const auto dot = [&](int x, int y, TColor color) {
    c.Pen.Color = color;
    c.Brush.Color = color;
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Ellipse(x - 2, y - 2, x + 2, y + 2);
  };
  for (const TDot& d : dots) {
    dot(d.x, d.y, d.color);
    dot(16 + d.x + 1, d.y + 1, clWhite);
  }
  for (const TDot& d : dots) dot(16 + d.x, d.y, 0x808080);
  return b;
}

TFrmMain::TFrmMain(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint),
      FFlow(nullptr),
      FRCTrnData(nullptr, &FHost),
      FCPlotResponse(nullptr, &FHost),
      FNIOk(nullptr, &FHost) {
  setWindowTitle("Memory Based Learner");
  setFixedSize(ClientWidth, ClientHeight);
  setSizeGripEnabled(false);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));  // clBtnFace
  pal.setColor(QPalette::Button, QColor(0xF0, 0xF0, 0xF0));
  setPalette(pal);
  setAutoFillBackground(true);
  setFont(ToQFont(FormFont()));

  const auto label = [&](const char* text, int l, int t, int w, int h) {
    auto* q = new QLabel(text, this);
    q->setFont(FittedFont(ToQFont(FormFont(), true), q->text(), w));
    q->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    q->setGeometry(l, t, w, h);
    return q;
  };
  FLabel1 = label("No. of Neighbors", 488, 6, 105, 16);
  FLabel2 = label("Local Model", 640, 6, 75, 16);

  FSButNewData = new QToolButton(this);
  FSButNewData->setText("New Data");
  const TBitmap glyph = NewDataGlyph();
  QIcon icon;
  icon.addPixmap(GlyphImage(glyph, 0), QIcon::Normal);
  icon.addPixmap(GlyphImage(glyph, 1), QIcon::Disabled);
  FSButNewData->setIcon(icon);
  FSButNewData->setIconSize(QSize(16, 16));
  FSButNewData->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  FSButNewData->setFocusPolicy(Qt::NoFocus);  // a speed button never takes the focus
  FSButNewData->setGeometry(8, 8, 113, 27);
  connect(FSButNewData, &QToolButton::clicked, this, [this] { SButNewDataClick(); });

  zyl::SetUpTrainingChart(FRCTrnData);
  SetUpResponsePlot();
  SetUpNIOk();
  FRCTrnDataWidget = new TQtControlWidget(FRCTrnData, FHost, this);
  FCPlotResponseWidget = new TQtControlWidget(FCPlotResponse, FHost, this);
  FNIOkWidget = new TQtControlWidget(FNIOk, FHost, this);

  FCBoxLocModel = new TModelList(this);
  FCBoxLocModel->setEditable(false);
  for (const char* item : LocalModelItems) FCBoxLocModel->addItem(item);
  FCBoxLocModel->setCurrentIndex(0);
  FCBoxLocModel->setGeometry(640, 28, 89, 24);
  connect(FCBoxLocModel, &QComboBox::activated, this, [this](int) { CBoxLocModelChange(); });

  // Tab order: the k box, then the list. The plots and the button take no focus, not even from
  // a click: the keyboard stays with the k box or the list.
  FRCTrnDataWidget->setFocusPolicy(Qt::NoFocus);
  FCPlotResponseWidget->setFocusPolicy(Qt::NoFocus);
  setTabOrder(FNIOkWidget, FCBoxLocModel);
  PlaceCentred();
  SetUpExploring();
}

void TFrmMain::PlaceCentred() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  // The client area is centred (halves truncated); on a screen smaller than the window its
  // top-left corner stays on the screen, so the caption can still be reached.
  const QRect area = screen->availableGeometry();
  const int left = area.left() + std::max(0, (area.width() - ClientWidth) / 2);
  const int top = area.top() + std::max(0, (area.height() - ClientHeight) / 2);
  setGeometry(left, top, ClientWidth, ClientHeight);
}

void TFrmMain::keyPressEvent(QKeyEvent* e) {
  // The window has no Cancel button: Esc does not close it.
  if (e->matches(QKeySequence::Cancel)) {
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

TFrmMain::~TFrmMain() = default;

void TFrmMain::SetUpResponsePlot() {
  zyl::SetUpResponsePlot(FCPlotResponse);
  FCPlotResponse.OnEstimateZVal = [this](TObject* Sender, double x, double y, int pivx, int pivy, double& z,
                                         std::uint8_t& Mask) { CPlotResponseEstimateZVal(Sender, x, y, pivx, pivy, z, Mask); };
}

void TFrmMain::SetUpNIOk() {
  TNumIO2& n = FNIOk;
  n.SetName("NIOk");
  n.SetFont(FormFont());
  n.SetBounds(488, 28, 121, 27);
  n.SetInputFormat(TInFormat::itInt);
  n.SetRangeLow(0.0);
  n.SetRangeHigh(1000.0);
  n.SetAlignment(TAlignment::taCenter);
  n.SetAutoSize(false);
  n.SetBeep(false);
  n.SetButVisible(true);
  n.SetBut3D(true);
  n.SetButWidth(18);
  n.SetButHeight(27);
  n.SetButIncrem(1.0);
  n.SetButSpace(3);
  n.SetButColor(clSilver);
  n.SetColorBoxBG(clWhite);
  n.SetColorBoxText(clBlack);
  n.SetColorOutBG(clBtnFace);
  n.SetColorOutText(clBlack);
  n.SetColorScheme(TColorScheme::csBWG);
  n.SetColorWarnBG(1619591152);
  n.SetColorWarnText(clRed);
  n.SetDecPlaceSep(TDecPSep::dsBoth);
  n.SetFixPointDecPlaces(2);
  n.SetFrameStyle(TFrameStyle::fsLowered);
  n.SetGaugeVisible(false);
  n.SetGaugeColor(clNavy);
  n.SetGaugeColorBg(clSilver);
  n.SetGaugeColorFrame(clGray);
  n.SetGaugeWidth(82);
  n.SetGaugeHeight(8);
  n.SetGaugeLeftMargin(35);
  n.SetGaugeTopMargin(3);
  n.SetGaugeFrameStyle(TFrameStyle::fsLowered);
  n.SetHideSelection(true);
  n.SetLeftSpace(35);
  n.SetLeftText("k = ");
  n.SetLeftTextAlignment(TAlignment::taRightJustify);
  n.SetReadOnly(false);
  n.SetRightTextAlignment(TAlignment::taLeftJustify);
  n.SetSignificantDigits(6);
  n.SetTextBoxWidth(50);
  n.SetText("1");
  n.OnChange = [this](TObject*) { NIOkChange(); };
}

QWidget* TFrmMain::WidgetOf(const TCustomControl& Control) const { return FHost.Widget(Control); }

void TFrmMain::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void TFrmMain::FormShow() {
  FFlow.GenerateData();
  PlotData();
  FFlow.LoadLearner();
  FCPlotResponse.SetIsoLow(0.5);
  FCPlotResponse.SetIsoHigh(2.5);
  FCPlotResponse.SetIsoDist(0.1);
  FCPlotResponse.SurfaceColors().FillGradient(64, {0xFF0000, 0xFFFFFF, 0x0000FF});
  TakeChartRanges();
  Recalculate();
  StartBestK();
}

void TFrmMain::SButNewDataClick() {
  HideNeighbours();
  FFlow.GenerateData();
  PlotData();
  FFlow.LoadLearner();
  ApplyLook(FFlow.Look(), FCPlotResponse);  // back from own data: the demo's iso range
  TakeChartRanges();
  Recalculate();
  UpdateCaption();
  StartBestK();
}

void TFrmMain::NIOkChange() {
  FFlow.ChangeK(FNIOk.Value());
  Recalculate();
  FNeighbours.Refresh();
  UpdateKTip();
}

void TFrmMain::CBoxLocModelChange() {
  FFlow.ChangeLocalModel(FCBoxLocModel->currentIndex());
  Recalculate();
  FNeighbours.Refresh();
  StartBestK();
}

void TFrmMain::CPlotResponseEstimateZVal(TObject*, double x, double y, int, int, double& z, std::uint8_t& Mask) {
  ++FEstimates;
  (void)FFlow.EstimatePivot(x, y, z, Mask);
}

void TFrmMain::PlotData() { PlotTrainingData(FFlow.TrnData(), FRCTrnData); }

void TFrmMain::TakeChartRanges() { zyl::TakeChartRanges(FRCTrnData, FCPlotResponse); }

void TFrmMain::Recalculate() {
  if (FInPass) {
    FPassRequested = true;
    return;
  }
  FInPass = true;
  struct TEnd {
    bool& InPass;
    ~TEnd() { InPass = false; }
  } end{FInPass};
  do {
    FPassRequested = false;
    FCPlotResponse.Recalculate();
  } while (FPassRequested);
}

QImage TFrmMain::Snapshot() { return grab().toImage().convertToFormat(QImage::Format_RGB32); }

}  // namespace zyl
