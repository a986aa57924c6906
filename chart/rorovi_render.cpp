// The chart's paint pipeline: bitmaps, frame, caption, axes, chart-area background, grid, item
// lists, text labels, crosshairs, mouse trace, repaint rule and copying a chart.
#include <algorithm>

#include "chart/rorovi.hpp"
#include "platform/host.hpp"
#include "platform/picture.hpp"

namespace zyl {

void TCustomROrovi::Paint() {}
void TCustomROrovi::SuppressPaint(bool Value) { FSuppressPaint = Value; }
void TCustomROrovi::Repaint() {
  if (FAutoRedraw) Paint();
}
void TCustomROrovi::RenderControl() {}
const TBitmap& TCustomROrovi::RenderToBitmap(int AWidth, int AHeight) {
  SetBounds(Left(), Top(), AWidth, AHeight);
  RenderControl();
  return FControlBitmap;
}
bool TCustomROrovi::SaveToPng(const std::string& Path) const { return SavePng(FControlBitmap, Path); }
void TCustomROrovi::RenderFrame() {}
void TCustomROrovi::DrawChartBackground(TCanvas&, int, int, int, int) {}
void TCustomROrovi::RenderDataIntoBitmap(TBitmap& Bitmap, int Left, bool NoGrid, bool Mono, int Top) {
  RenderData(Bitmap.Canvas(), Left, NoGrid, Mono, Top);
}
void TCustomROrovi::RenderData(TCanvas&, int, bool, bool, int) {}
void TCustomROrovi::RenderItemLists(TCanvas&, bool) {}
void TCustomROrovi::RenderList(TCanvas&, const TRcItemContainer&, bool, bool, int) {}
void TCustomROrovi::DrawGrid(TCanvas&) {}
void TCustomROrovi::DrawTextLabels(TCanvas&, int) {}
void TCustomROrovi::DrawCrossHairs(TCanvas&) {}
void TCustomROrovi::DrawMouseTrace(TCanvas&) {}
void TCustomROrovi::DrawChartFrame(TCanvas&) {}
void TCustomROrovi::SizeChartBitmap() {}
void TCustomROrovi::Assign(const TPersistent& Source) { TCustomControl::Assign(Source); }
void TCustomROrovi::AssignTo(TPersistent& Dest) const { TCustomControl::AssignTo(Dest); }
void TCustomROrovi::BeginLoading() { FLoading = true; }
void TCustomROrovi::Loaded() { FLoading = false; }
void TCustomROrovi::SetWindColor(TColor v) { FWindColor = v, Repaint(); }
void TCustomROrovi::SetChartColor(TColor v) { FChartColor = v, Repaint(); }
void TCustomROrovi::SetChartFrameColor(TColor v) { FChartFrameColor = v, Repaint(); }
void TCustomROrovi::SetShadowStyle(TShadowStyle v) { FShadowStyle = v, Repaint(); }
void TCustomROrovi::SetShadowColor(TColor v) { FShadowColor = v, Repaint(); }
void TCustomROrovi::SetShadowBakColor(TColor v) { FShadowBakColor = v, Repaint(); }
void TCustomROrovi::SetCaption(const std::string& v) { FCaption = v, Repaint(); }
void TCustomROrovi::SetCaptionPosX(int v) { FCaptionPosX = v, Repaint(); }
void TCustomROrovi::SetCaptionPosY(int v) { FCaptionPosY = v, Repaint(); }
void TCustomROrovi::SetCaptionAlignment(TAlignment v) { FCaptionAlignment = v, Repaint(); }
void TCustomROrovi::SetCaptionAnchorHoriz(TCaptionAnchorHoriz v) { FCaptionAnchorHoriz = v, Repaint(); }
void TCustomROrovi::SetCaptionAnchorVert(TCaptionAnchorVert v) { FCaptionAnchorVert = v, Repaint(); }
void TCustomROrovi::SetCaptionTrim(int v) { FCaptionTrim = v == 0 ? 0 : std::clamp(v, 5, 100), Repaint(); }
void TCustomROrovi::SetGridStyle(GridStyleType v) { FGridStyle = v, Repaint(); }
void TCustomROrovi::SetGridColor(TColor v) { FGridColor = v, Repaint(); }
void TCustomROrovi::SetGridDx(double v) {
  if (v >= -3) FGridDx = v, Repaint();
}
void TCustomROrovi::SetGridDy(double v) {
  if (v >= -3) FGridDy = v, Repaint();
}
void TCustomROrovi::SetBackGroundImg(const TBakGndImg& v) {
  if (&v != &FBackGroundImg) {
    TNotifyEvent keep = FBackGroundImg.OnChange;
    FBackGroundImg.Assign(v);
    FBackGroundImg.OnChange = keep;
  }
  Repaint();
}
TCrossHair& TCustomROrovi::CrossHair(int i) { return *FCrossHairs[static_cast<std::size_t>(std::clamp(i, 1, NumCrossHairs) - 1)]; }
TTextLabel& TCustomROrovi::TextLabel(int i) { return *FTextLabels[static_cast<std::size_t>(std::clamp(i, 1, NumTextLabels) - 1)]; }

void TBakGndImg::Changed() {
  if (OnChange) OnChange(this);
}
void TBakGndImg::SetName(const std::string& v) {
  if (FIncludePath) {
    FName = v;
  } else {
    const std::size_t p = v.find_last_of("/\\");
    FName = p == std::string::npos ? v : v.substr(p + 1);
  }
  Changed();
}
void TBakGndImg::SetIncludePath(bool v) {
  FIncludePath = v;
  if (!v) {
    const std::size_t p = FName.find_last_of("/\\");
    if (p != std::string::npos) FName = FName.substr(p + 1);
  }
  Changed();
}
void TBakGndImg::SetFillMode(TBkgFill v) { FFillMode = v, Changed(); }
void TBakGndImg::SetAreaMode(TBGAreaMode v) { FAreaMode = v, Changed(); }
void TBakGndImg::SetAreaColor(TColor v) { FAreaColor = v, Changed(); }
void TBakGndImg::SetAreaLeft(double v) { FAreaLeft = v, Changed(); }
void TBakGndImg::SetAreaRight(double v) { FAreaRight = v, Changed(); }
void TBakGndImg::SetAreaTop(double v) { FAreaTop = v, Changed(); }
void TBakGndImg::SetAreaBottom(double v) { FAreaBottom = v, Changed(); }
void TBakGndImg::Assign(const TPersistent& Source) {
  const auto* s = dynamic_cast<const TBakGndImg*>(&Source);
  if (s == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  FName = s->FName;
  FIncludePath = s->FIncludePath;
  FFillMode = s->FFillMode;
  FAreaMode = s->FAreaMode;
  FAreaColor = s->FAreaColor;
  FAreaLeft = s->FAreaLeft, FAreaRight = s->FAreaRight, FAreaTop = s->FAreaTop, FAreaBottom = s->FAreaBottom;
  OnChange = s->OnChange;
}

TROrovi::TROrovi(TComponent* AOwner, IHost* AHost) : TCustomROrovi(AOwner, AHost) {}
void TROrovi::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomROrovi::SetBounds(ALeft, ATop, AWidth, AHeight);
}

}  // namespace zyl
