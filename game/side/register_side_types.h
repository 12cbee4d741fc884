#pragma once

/// Registers the side scenes' components and props.
void RegisterSideTypes();
