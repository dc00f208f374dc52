// The texts of the view of the drawing (see user_texts.h for how texts and po/en.po go
// together): the control that opens it, its window, its views and its figures.
#pragma once

#include "conversion/messages/local_text.h"

namespace pelmora::texts {

// The form's button and the window's title.
inline constexpr LocalText kViewCaption{"kViewCaption", u"ビュー"};
// The views: the plan as the drawing has it, and a side view along either axis.
inline constexpr LocalText kViewPlan{"kViewPlan", u"平面 X/Y"};
inline constexpr LocalText kViewSideXZ{"kViewSideXZ", u"側面 X/Z"};
inline constexpr LocalText kViewSideYZ{"kViewSideYZ", u"側面 Y/Z"};
// The progress window's label while the box's text is read for the view.
inline constexpr LocalText kViewReading{"kViewReading", u"点を数えています…"};
// The figures: "{count}" and "{bytes}" are whole numbers, "{min}" and "{max}" coordinates.
inline constexpr LocalText kViewPointCount{"kViewPointCount", u"{count} 点"};
inline constexpr LocalText kViewExtent{"kViewExtent", u"{axis}: {min} ～ {max}"};
inline constexpr LocalText kViewDxfSize{"kViewDxfSize", u"DXF: {bytes} バイト"};
// While a large grid's bytes are counted.
inline constexpr LocalText kViewDxfSizeCounting{"kViewDxfSizeCounting",
                                                u"DXF: 大きさを数えています…"};
inline constexpr LocalText kViewNoPoints{"kViewNoPoints", u"点がありません．"};
// The box's text changed after the view read it; the button reads it again.
inline constexpr LocalText kViewTextChanged{"kViewTextChanged",
                                            u"テキストボックスが変わりました．"};
inline constexpr LocalText kViewRefresh{"kViewRefresh", u"読み直す"};

// The shaping panel of the view window: the button that shows it, each option's label with the
// option of pelmora-cli it is (its errors name that option), and the choices of --thin-keep.
inline constexpr LocalText kShapingPanelButton{"kShapingPanelButton", u"整形…"};
inline constexpr LocalText kShapingBox{"kShapingBox", u"範囲 (--box)"};
inline constexpr LocalText kShapingZRange{"kShapingZRange", u"高さ (--z-range)"};
inline constexpr LocalText kShapingSection{"kShapingSection", u"断面 (--section)"};
inline constexpr LocalText kShapingFlatten{"kShapingFlatten", u"平らにする (--flatten)"};
inline constexpr LocalText kShapingThin{"kShapingThin", u"間引きの立方体 (--thin)"};
inline constexpr LocalText kShapingThinKeep{"kShapingThinKeep", u"残す点 (--thin-keep)"};
inline constexpr LocalText kShapingKeepFirst{"kShapingKeepFirst", u"最初の点"};
inline constexpr LocalText kShapingKeepLowest{"kShapingKeepLowest", u"最も低い点"};
inline constexpr LocalText kShapingKeepHighest{"kShapingKeepHighest", u"最も高い点"};
inline constexpr LocalText kShapingEvery{"kShapingEvery", u"N 点ごと (--every)"};
inline constexpr LocalText kShapingMaxPoints{"kShapingMaxPoints", u"最大点数 (--max-points)"};
inline constexpr LocalText kShapingOrigin{"kShapingOrigin", u"原点 (--origin)"};
inline constexpr LocalText kShapingScale{"kShapingScale", u"倍率 (--scale)"};
inline constexpr LocalText kShapingSwapXy{"kShapingSwapXy", u"X と Y を入れ替える (--swap-xy)"};
inline constexpr LocalText kShapingClear{"kShapingClear", u"すべて消す"};
// The panel's count of what its options keep: the box's text read as "to DXF" would read it,
// nothing written; "{kept}", "{read}" and "{bytes}" are whole numbers.
inline constexpr LocalText kShapingCount{"kShapingCount", u"数える"};
inline constexpr LocalText kShapingFigures{"kShapingFigures",
                                           u"{read} 点のうち {kept} 点，DXF: {bytes} バイト"};
// Under the fields: how the box is drawn, and what the views and figures show.
inline constexpr LocalText kShapingHint{
    "kShapingHint",
    u"平面図を Shift を押しながらドラッグすると範囲の X と Y が入ります．"
    u"図と数は整形する前の点のものです．"};

}  // namespace pelmora::texts
