// The headless diagram model in one include: values, text items, objects,
// shapes, image objects and the container.
#pragma once

#include "platform/kit/diagram_container.h"
#include "platform/kit/diagram_object.h"
#include "platform/kit/values.h"
