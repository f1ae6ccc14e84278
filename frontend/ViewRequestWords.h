// Word indices of the ViewRequest (a command's answer to the frame) and of the graphic
// window slots it names; the data layer owns them.
#pragma once

#include "entry/ViewRequest.h"
