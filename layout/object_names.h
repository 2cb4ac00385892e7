#pragma once

#include <QString>

#include "layout/window_geometry.h"
#include "model/field_ref.h"

namespace ringcore::layout {

// The object names of the window's controls, by which the tests, the benchmarks and
// accessibility tools find them: a text field is named by its control array and element
// ("Text1_9" for I0, "Text2_1" for PU), a label by its Label1 element ("Label1_17").
// A hidden field has no control and gets an empty name.
QString ObjectNameOf(FieldRef field);
QString ObjectNameOf(Button button);
QString ObjectNameOf(FocusControl control);
QString LabelObjectName(int label);

}  // namespace ringcore::layout
