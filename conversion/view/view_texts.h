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

}  // namespace pelmora::texts
