#pragma once

#include "backend/backend_error.h"
#include "engine/core/outcome.h"

#include <variant>

namespace backend {

/// Either the result of a backend operation or the BackendError that stopped it.
template <class T>
using Outcome = engine::Outcome<T, BackendError>;

/// The outcome of an operation that has nothing to return.
using Status = engine::BasicStatus<BackendError>;

/// A successful Status.
inline Status Ok() { return Status(std::monostate{}); }

}  // namespace backend
