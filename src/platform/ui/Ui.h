#pragma once
// The UI layer in one include: canvases, rect transforms, images, texts,
// buttons, toggles, grid layouts, scroll views, the input filter, the draw
// collector and the dump.
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiDraw.h"
#include "platform/ui/UiDump.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiSetup.h"
#include "platform/ui/UiTree.h"
