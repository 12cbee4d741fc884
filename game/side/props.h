#pragma once

#include "engine/core/component.h"

#include <string>

// Markers of side-scene props: they carry no behaviour and only say what an
// object is (a cog, a fan, the ground, a spring, a button, a start position).

class cogscript : public engine::Behaviour {};
class fanblow : public engine::Behaviour {};
class ground : public engine::Behaviour {};
class spring : public engine::Behaviour {};
class button124 : public engine::Behaviour {};

/// A start position, as plain data.
class startpos {};

/// A label's text, as plain data.
class TextGUI {
 public:
  std::string text;
};
