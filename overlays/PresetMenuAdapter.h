#pragma once

#include "library/FavoritesStore.h"
#include "overlays/FileMenuDataSource.h"

class PresetManager;

// The browser's view of the preset store.
class PresetMenuAdapter : public FileMenuDataSource
{
public:
    PresetMenuAdapter(PresetManager& store, const juce::File& favoritesFile) : presetManager(&store), favorites(favoritesFile) {}

    PresetManager* presetManager;
    FavoritesStore favorites;
};
