#pragma once

/// Registers the advertising components (after the level types: the presenter
/// is registered as the level code's AdPresenter).
void RegisterAdsTypes();
