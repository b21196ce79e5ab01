#pragma once

// One compiled-in resource set as the resource-data generator lays it out: parallel arrays of
// resource names and source file names, and the set's lookup function.
struct EmbeddedResourceTable
{
    using Lookup = const char* (*) (const char* resourceName, int& dataSizeInBytes);

    int count = 0;
    const char* const* resourceNames = nullptr;
    const char* const* sourceFileNames = nullptr;
    Lookup getNamedResource = nullptr;

    static EmbeddedResourceTable factoryPresets();
    static EmbeddedResourceTable factoryMappings();
    static EmbeddedResourceTable factoryThemes();
};
