#pragma once

#include "library/FavoritesStore.h"
#include "overlays/FileMenuDataSource.h"

class MidiMappingManager;

// The browser's view of the kit-mapping store.
class MidiMappingMenuAdapter : public FileMenuDataSource
{
public:
    MidiMappingMenuAdapter(MidiMappingManager& store, const juce::File& favoritesFile)
        : midiMappingManager(&store), favorites(favoritesFile)
    {
    }

    MidiMappingManager* midiMappingManager;
    FavoritesStore favorites;
};
