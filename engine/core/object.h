#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object;

/// The shared cell through which references reach an object; it is emptied when
/// the object's destruction takes effect, so every reference then reads as none.
struct ObjectCell {
  Object* object;
};

/// Base of everything a scene holds: game objects and their components.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// A process-unique number, never reused.
  std::uint64_t instanceId() const { return instanceId_; }
  /// The cell shared with every reference to this object.
  const std::shared_ptr<ObjectCell>& cell() const { return cell_; }

 protected:
  /// Empties the cell: references read as none from now on.
  void Detach() { cell_->object = nullptr; }

 private:
  friend class Scene;
  std::uint64_t instanceId_;
  std::shared_ptr<ObjectCell> cell_;
};

}  // namespace engine
