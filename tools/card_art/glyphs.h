// Bold rounded lettering for card ranks: the digits and the letters J, Q, K, A.
#pragma once
#include <string_view>

#include "shapes.h"

// `text` with its ink `height` pixels tall, centred on `centre`, its strokes' paths squeezed
// sideways by `squeeze` (the pen keeps its width).
Shape lettering(std::string_view text, Vec centre, float height, float squeeze = 1);
