#include "app/plots.hpp"

#include "app/workflow.hpp"

namespace zyl {

// The window's font: "Tahoma", 13 pixels high; controls take it as their parent font.
TFont FormFont() {
  TFont f;
  f.Name = "Tahoma";
  f.Height = 13;
  return f;
}

namespace {

// What both plots share: fonts, caption placement, shadow and text settings.
void SetUpPlotFrame(TCustomROrovi& c, const std::string& Caption, int Left) {
  c.SetFont(FormFont());
  c.SetTabStop(false);
  c.SetBounds(Left, 61, 417, 305);
  c.SetMarginRight(20);
  c.SetMarginTop(20);
  c.SetMarginBottom(40);
  c.SetClassDefault(0);
  c.SetIsometric(false);
  c.SetCaption(Caption);
  c.SetCaptionAlignment(TAlignment::taRightJustify);
  c.SetCaptionAnchorHoriz(TCaptionAnchorHoriz::cahChartRight);
  c.SetCaptionAnchorVert(TCaptionAnchorVert::cavChartTop);
  c.SetCaptionPosX(0);
  c.SetCaptionPosY(-16);
  c.SetCaptionTrim(100);
  c.SetShadowStyle(TShadowStyle::ssFlying);
  c.SetShadowColor(clGrayText);
  c.SetShadowBakColor(clBtnFace);
  TFont text;
  text.Name = "Tahoma";
  text.Height = 11;
  c.SetTextFont(text);
  c.SetTextBkStyle(TTextBkg::tbClear);
  c.SetTextAlignment(TAlignment::taCenter);
}

// The first pair of axes: numeric labels in "Tahoma" 11 px, captions below the x axis and above
// the y axis; the calendar formats are stored though numeric labels never show them.
void SetUpAxis(TScaleProps& a, bool Vertical) {
  a.SetVisible(true);
  a.SetLabelType(TFigType::ftNum);
  a.SetDecPlaces(-2);
  a.SetMinTicks(3);
  a.SetMinRange(1e-10);
  a.SetShortTicks(true);
  a.SetLogarithmic(false);
  a.SetColorScale(clBlack);
  TFont f;
  f.Name = "Tahoma";
  f.Height = 11;
  a.SetFont(f);
  a.SetCaptionPosX(0);
  a.SetCaptionPosY(Vertical ? -16 : 22);
  a.SetCaptionAnchor(Vertical ? TScaleUnitAnchor::uaSclTopLft : TScaleUnitAnchor::uaSclCenter);
  a.SetCaptionAlignment(Vertical ? TAlignment::taLeftJustify : TAlignment::taCenter);
  TDTLabel& d = a.DateFormat();
  d.SetTimeFormat(TTimeFormat::tfHHMMSS);
  d.SetDateSeparator('-');
  d.SetTimeSeparator(':');
  d.SetYearLength(TYearLength::ylYYYY);
  d.SetMonthName(true);
  d.SetDateOrder(TDateOrder::doDDMMYY);
  d.SetDateForTime(TDateForTime::dtOnePerDay);
}

}  // namespace

void SetUpTrainingChart(TROrovi& c) {
  c.SetName("RCTrnData");
  SetUpPlotFrame(c, "Training Data", 11);
  c.SetAutoRedraw(true);
  c.SetAllocSize(1000);
  c.SetAvoidDuplicateMarks(false);
  c.SetMinDupMarkDist(1);
  c.SetGridStyle(GridStyleType::gsNone);
  c.SetMouseAction(TMouseActMode::maNone);
  c.SetMouseCursorFixed(true);
  c.SetMouseTraceColor(clWhite);
  c.SetMouseTraceInvert(true);
  c.SetPanGridDx(1.0);
  c.SetPanGridDy(1.0);
  for (int i = 1; i <= 4; ++i) {
    TCrossHair& h = c.CrossHair(i);
    h.SetMode(TCrossHMode::chOff);
    h.SetColor(clRed);
    h.SetLineType(TPenStyle::psDashDotDot);
    h.SetLineWid(1);
    h.SetLayer(i);
  }
  c.JointLayers().SetXControlledBy(1, 1);
  c.JointLayers().SetYControlledBy(1, 1);
  c.JointLayers().SetXControlledBy(2, 2);
  c.JointLayers().SetYControlledBy(2, 2);
  TBakGndImg& bg = c.BackGroundImg();
  bg.SetName("");
  bg.SetFillMode(TBkgFill::bfStretch);
  bg.SetAreaMode(TBGAreaMode::bamNone);
  bg.SetAreaColor(0xDDDDDD);
  bg.SetAreaLeft(-1.0);
  bg.SetAreaRight(1.0);
  bg.SetAreaTop(1.0);
  bg.SetAreaBottom(-1.0);
  SetUpAxis(c.Scale1X(), false);
  SetUpAxis(c.Scale1Y(), true);
  c.Scale1X().SetRangeLow(0.0);
  c.Scale1X().SetRangeHigh(1.0);
  c.Scale1Y().SetRangeLow(0.0);
  c.Scale1Y().SetRangeHigh(1.0);
  for (TScaleProps* a : {static_cast<TScaleProps*>(&c.Scale2X()), static_cast<TScaleProps*>(&c.Scale2Y())}) {
    a->SetVisible(false);
    a->SetColorScale(clMaroon);
  }
}

void SetUpResponsePlot(TContourPlot& p) {
  p.SetName("CPlotResponse");
  SetUpPlotFrame(p, "MemBL Response", 443);
  p.SetMarginLeft(50);
  p.SetChartColor(clWhite);
  p.SetChartFrameColor(clBlack);
  p.CrossHair().SetMode(TCrossHMode::chOff);
  p.SetEnabled(true);
  p.SetIsoLow(-1.0);
  p.SetIsoHigh(1.0);
  p.SetIsoDist(0.1);
  p.SetMouseAction(TMouseActMode::maPan);
  p.SetNumPivotsX(41);
  p.SetNumPivotsY(29);
  p.SetPivotResolution(205);
  SetUpAxis(p.ScaleX(), false);
  SetUpAxis(p.ScaleY(), true);
  p.SetRange(-5.2, -5.2, 5.2, 5.2);
  p.SetPlotMode(TContourPlotMode::cpmColorSurface);
  p.SetShadowWidth(0);
}

void PlotTrainingData(const TDataTable& Data, TROrovi& Chart) {
  Chart.SuppressPaint(true);
  Chart.ClearItems();
  for (int i = 1; i <= Data.NrOfRows(); ++i) {
    Chart.SetDataColor(ClassColor(Data.RowAttrib(i)));
    Chart.AddMark(26, Data.Entry(1, i), Data.Entry(2, i));
  }
  Chart.AutoRange(0, 5);
  Chart.SuppressPaint(false);
}

void TakeChartRanges(TROrovi& Chart, TContourPlot& Plot) {
  Plot.SetRange(Chart.Scale1X().RangeLow(), Chart.Scale1Y().RangeLow(), Chart.Scale1X().RangeHigh(),
                Chart.Scale1Y().RangeHigh());
}

}  // namespace zyl
