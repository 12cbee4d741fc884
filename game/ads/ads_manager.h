#pragma once

#include "engine/core/component.h"

/// A marker the scenes carry on their ads object; it has no behaviour.
class AdsManager : public engine::Behaviour {};
