/*
 * Keeps one process-wide, non-owning list of overlay passes and runs them in order.
 */
#include "engine/render/overlay_pass.h"

#include <algorithm>

namespace engine {
namespace {
// Created on first use, so passes can register during static initialisation.
std::vector<OverlayPass*>& Passes() {
  static std::vector<OverlayPass*> passes;
  return passes;
}
}  // namespace

void OverlayPass::Add(OverlayPass* pass) {
  if (std::find(Passes().begin(), Passes().end(), pass) == Passes().end()) Passes().push_back(pass);
}

void OverlayPass::Remove(OverlayPass* pass) {
  Passes().erase(std::remove(Passes().begin(), Passes().end(), pass), Passes().end());
}

void OverlayPass::DrawAll(Painter& painter, const std::vector<Scene*>& scenes) {
  // Iterates the live list, so a pass must not add or remove passes while drawing.
  for (OverlayPass* pass : Passes()) pass->DrawOverlay(painter, scenes);
}

}  // namespace engine
