/*
 * Numbers objects from 1 and empties each one's cell on destruction, whoever still shares it.
 */
#include "engine/core/object.h"

namespace engine {
namespace {
std::uint64_t nextInstanceId = 1;
}

Object::Object() : instanceId_(nextInstanceId++), cell_(std::make_shared<ObjectCell>(ObjectCell{this})) {}

Object::~Object() { cell_->object = nullptr; }

}  // namespace engine
