#include "engine/ui/canvas_layout.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

template <class T>
T* Active(T* c) {
  return c && c->isActiveAndEnabled() ? c : nullptr;
}

/// Writes the bits of floats one after another.
struct BitsWriter {
  std::uint32_t* at;
  void Put(float v) { std::memcpy(at++, &v, sizeof v); }
  void Put(Vector2 v) {
    Put(v.x);
    Put(v.y);
  }
};

float& Along(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float Along(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

void CanvasLayout::Collect(const Canvas& canvas) {
  const std::vector<Canvas::Element>& elements = canvas.elements();
  nodes_.clear();
  nodeOf_.assign(elements.size(), -1);
  for (size_t i = 0; i < elements.size(); ++i) {
    const Canvas::Element& e = elements[i];
    // A drawn element's parent is drawn too, so it already has its node.
    if (!e.drawn()) continue;
    const int index = static_cast<int>(nodes_.size());
    nodeOf_[i] = index;
    Node& node = nodes_.emplace_back();
    node.rt = e.rect;
    node.rect = node.rt ? &node.rt->rect_ : &rootRect_;
    node.parent = e.parent < 0 ? -1 : nodeOf_[static_cast<size_t>(e.parent)];
    node.group = Active(e.group);
    node.fitter = Active(e.fitter);
    node.element = Active(e.layoutElement);
    node.graphics = &e.graphics;
    if (node.parent >= 0) {
      Node& parent = nodes_[static_cast<size_t>(node.parent)];
      if (parent.lastChild >= 0) nodes_[static_cast<size_t>(parent.lastChild)].nextSibling = index;
      else parent.firstChild = index;
      parent.lastChild = index;
    }
  }
}

bool CanvasLayout::Participates(const Node& node) const { return !(node.element && node.element->ignoreLayout); }

float CanvasLayout::ChildSize(const Node& child, int axis, bool controlled) const {
  if (controlled && child.preferred[axis] >= 0) return child.preferred[axis];
  return Along(child.rect->size, axis);
}

void CanvasLayout::Preferred(Node& node, int axis) {
  float preferred = -1;
  for (const Graphic* g : *node.graphics)
    if (g->isActiveAndEnabled()) preferred = std::max(preferred, g->PreferredSize(axis));
  if (const LayoutGroup* g = node.group) {
    const bool controlled = axis == 0 ? g->childControlWidth : g->childControlHeight;
    float sum = 0, widest = 0;
    int count = 0;
    for (int c = node.firstChild; c >= 0; c = nodes_[static_cast<size_t>(c)].nextSibling) {
      const Node& child = nodes_[static_cast<size_t>(c)];
      if (!Participates(child)) continue;
      const float size = ChildSize(child, axis, controlled);
      sum += size;
      widest = std::max(widest, size);
      ++count;
    }
    const float pad = axis == 0 ? g->padding.horizontal() : g->padding.vertical();
    const float content =
        axis == g->stackAxis() ? sum + g->spacing * static_cast<float>(std::max(0, count - 1)) : widest;
    preferred = std::max(preferred, pad + content);
  }
  node.flexible[axis] = 0;
  if (const LayoutElement* e = node.element) {
    const float wish = axis == 0 ? e->preferredWidth : e->preferredHeight;
    if (wish >= 0) preferred = wish;
    node.flexible[axis] = std::max(0.0f, axis == 0 ? e->flexibleWidth : e->flexibleHeight);
  }
  node.preferred[axis] = preferred;
}

void CanvasLayout::Place(Node& node, int axis) {
  if (node.parent < 0 || !node.rt) return;
  const Rect& parent = *nodes_[static_cast<size_t>(node.parent)].rect;
  RectTransform& rt = *node.rt;
  if (!node.driven[axis] && node.fitter &&
      (axis == 0 ? node.fitter->horizontalFit : node.fitter->verticalFit) == FitMode::PreferredSize &&
      node.preferred[axis] >= 0) {
    const float span = (Along(rt.anchorMax, axis) - Along(rt.anchorMin, axis)) * Along(parent.size, axis);
    Along(rt.sizeDelta, axis) = node.preferred[axis] - span;
  }
  if (node.driven[axis]) return;
  const Rect r = rt.RectIn(parent);
  Along(node.rect->min, axis) = Along(r.min, axis);
  Along(node.rect->size, axis) = Along(r.size, axis);
}

void CanvasLayout::Arrange(Node& node, int axis) {
  const LayoutGroup& g = *node.group;
  std::vector<Node*>& kids = kids_;
  kids.clear();
  for (int c = node.firstChild; c >= 0; c = nodes_[static_cast<size_t>(c)].nextSibling)
    if (Participates(nodes_[static_cast<size_t>(c)])) kids.push_back(&nodes_[static_cast<size_t>(c)]);
  if (kids.empty()) return;
  const Rect& rect = *node.rect;
  const bool controlled = axis == 0 ? g.childControlWidth : g.childControlHeight;
  const bool expand = axis == 0 ? g.childForceExpandWidth : g.childForceExpandHeight;
  const float padBefore = axis == 0 ? g.padding.left : g.padding.top;
  const float content = Along(rect.size, axis) - (axis == 0 ? g.padding.horizontal() : g.padding.vertical());
  const int column = static_cast<int>(g.childAlignment) % 3, row = static_cast<int>(g.childAlignment) / 3;
  const float align = static_cast<float>(axis == 0 ? column : row) / 2;  // 0 at the start (left, top)

  std::vector<float>& sizes = sizes_;
  std::vector<float>& offsets = offsets_;  // from the start edge, along the reading direction
  sizes.clear();
  offsets.clear();
  if (axis == g.stackAxis()) {
    float total = g.spacing * static_cast<float>(kids.size() - 1), flexSum = 0;
    for (Node* k : kids) {
      sizes.push_back(ChildSize(*k, axis, controlled));
      total += sizes.back();
      flexSum += k->flexible[axis];
    }
    float slotExtra = 0;
    const float left = content - total;
    if (left > 0) {
      if (controlled && flexSum > 0) {
        for (size_t i = 0; i < kids.size(); ++i) sizes[i] += left * kids[i]->flexible[axis] / flexSum;
      } else if (controlled && expand) {
        for (float& s : sizes) s += left / static_cast<float>(kids.size());
      } else if (expand) {
        slotExtra = left / static_cast<float>(kids.size());
      }
    }
    float used = g.spacing * static_cast<float>(kids.size() - 1);
    for (size_t i = 0; i < kids.size(); ++i) used += sizes[i] + slotExtra;
    float at = std::max(0.0f, content - used) * align;
    for (size_t i = 0; i < kids.size(); ++i) {
      offsets.push_back(at + slotExtra * align);
      at += sizes[i] + slotExtra + g.spacing;
    }
  } else {
    for (Node* k : kids) {
      float size = ChildSize(*k, axis, controlled);
      // A controlled child fills the group's width when expanding, and never passes it.
      if (controlled && expand) size = content;
      else if (controlled && k->preferred[axis] >= 0) size = std::min(size, content);
      sizes.push_back(size);
      offsets.push_back((content - size) * align);
    }
  }

  for (size_t i = 0; i < kids.size(); ++i) {
    // Only the rectangle is driven: the authored fields stay, so that a child
    // whose wish goes away gets its own size back.
    Node& k = *kids[i];
    const float size = sizes[i], from = padBefore + offsets[i];
    Along(k.rect->size, axis) = size;
    Along(k.rect->min, axis) = axis == 0 ? rect.min.x + from : rect.max().y - from - size;
    k.driven[axis] = true;
  }
}

bool CanvasLayout::ReadsAsBefore(Canvas& canvas, const Rect& canvasRect) {
  const std::vector<Canvas::Element>& elements = canvas.elements();
  std::vector<std::uint32_t>& key = inputs_;
  // At most: the gathering, the canvas's rectangle, then per element whether it is drawn and
  // its ten numbers.
  constexpr size_t kPerElement = 11;
  key.resize(6 + elements.size() * kPerElement);
  key[0] = static_cast<std::uint32_t>(canvas.gatheredAt_);
  key[1] = static_cast<std::uint32_t>(canvas.gatheredAt_ >> 32);
  BitsWriter out{key.data() + 2};
  out.Put(canvasRect.min);
  out.Put(canvasRect.size);
  for (const Canvas::Element& e : elements) {
    const bool drawn = e.drawn();
    *out.at++ = drawn ? 1 : 0;
    if (!drawn) continue;
    // Groups and fitters read sizes (a text's) that the rectangles do not show.
    if (Active(e.group) || Active(e.fitter)) {
      canvas.laidOutFrom_.clear();
      return false;
    }
    if (!e.rect) continue;
    const RectTransform& rt = *e.rect;
    out.Put(rt.anchorMin);
    out.Put(rt.anchorMax);
    out.Put(rt.pivot);
    out.Put(rt.anchoredPosition);
    out.Put(rt.sizeDelta);
  }
  key.resize(static_cast<size_t>(out.at - key.data()));
  if (key == canvas.laidOutFrom_) return true;
  canvas.laidOutFrom_.swap(key);
  return false;
}

void CanvasLayout::PlaceTransforms(Canvas& canvas, float scale) {
  for (const Canvas::Element& e : canvas.elements()) {
    if (!e.drawn() || !e.rect) continue;
    RectTransform& rt = *e.rect;
    const Vector2 pivot = (rt.rect_.min + rt.rect_.size * rt.pivot) * scale;
    Transform& t = rt.transform();
    // Reading the world position walks the parents' matrices; skip it while nothing moved.
    if (rt.placedPivot_ == pivot && rt.placedVersion_ == t.version()) continue;
    const Vector3 at = t.position();
    if (std::abs(at.x - pivot.x) > 1e-4f || std::abs(at.y - pivot.y) > 1e-4f) t.SetPosition({pivot.x, pivot.y, at.z});
    rt.placedPivot_ = pivot;
    rt.placedVersion_ = t.version();
  }
}

void CanvasLayout::Run(Canvas& canvas) {
  // As Canvas::rect() has it, with the scale worked out once.
  const float scale = canvas.scaleFactor();
  const Rect canvasRect{{0, 0}, Canvas::ScreenSize() / scale};
  // Rectangles only follow anchors: with every one of them as the last layout read it, that
  // layout's rectangles stand. The transforms are still checked (something may move one).
  if (!ReadsAsBefore(canvas, canvasRect)) Lay(canvas, canvasRect);
  PlaceTransforms(canvas, scale);
}

void CanvasLayout::Lay(Canvas& canvas, const Rect& canvasRect) {
  Collect(canvas);
  *nodes_[0].rect = canvasRect;
  for (size_t i = 1; i < nodes_.size(); ++i)
    *nodes_[i].rect = nodes_[i].rt->RectIn(*nodes_[static_cast<size_t>(nodes_[i].parent)].rect);
  for (int axis = 0; axis < 2; ++axis) {
    // Nodes are listed parents first: backwards visits every child before its parent.
    // Only groups, fitters and the children of groups use a preferred size; text
    // measuring is the dear part, so nothing else pays for it.
    for (size_t i = nodes_.size(); i-- > 0;) {
      Node& node = nodes_[i];
      const bool inGroup = node.parent >= 0 && nodes_[static_cast<size_t>(node.parent)].group;
      if (node.group || node.fitter || inGroup) Preferred(node, axis);
    }
    for (Node& node : nodes_) {
      Place(node, axis);
      if (node.group) Arrange(node, axis);
    }
  }
}

}  // namespace engine
