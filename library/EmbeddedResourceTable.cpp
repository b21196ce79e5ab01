/*
 * Puts three compiled-in resource sets into one common shape, so that their readers need no
 * generated header. The tables only point into static generated data; nothing is copied or has to
 * be freed.
 */
#include "library/EmbeddedResourceTable.h"

#include <FactoryMappingData.h>
#include <FactoryPresetData.h>
#include <FactoryThemeData.h>

EmbeddedResourceTable EmbeddedResourceTable::factoryPresets()
{
    // Matched to the struct's members by position, so the order counts.
    return { FactoryPresetData::namedResourceListSize, FactoryPresetData::namedResourceList,
             FactoryPresetData::originalFilenames, FactoryPresetData::getNamedResource };
}

EmbeddedResourceTable EmbeddedResourceTable::factoryMappings()
{
    return { FactoryMappingData::namedResourceListSize, FactoryMappingData::namedResourceList,
             FactoryMappingData::originalFilenames, FactoryMappingData::getNamedResource };
}

EmbeddedResourceTable EmbeddedResourceTable::factoryThemes()
{
    return { FactoryThemeData::namedResourceListSize, FactoryThemeData::namedResourceList,
             FactoryThemeData::originalFilenames, FactoryThemeData::getNamedResource };
}
