// The headless diagram model in one include: values, text items, objects,
// shapes, image objects and the container.
#pragma once

#include "platform/kit/model/diagram_container.h"
#include "platform/kit/model/diagram_object.h"
#include "platform/kit/model/values.h"
