#pragma once

// The look-and-feel colour ids of the fifteen theme colours; id = backgroundColourId + the
// colour's slot in ColorScheme.
namespace ThemeColourIds
{
enum Ids : int
{
    backgroundColourId = 0x2000001,
    fillColourId = 0x2000002,
    fillLightColourId = 0x2000003,
    fillLighterColourId = 0x2000004,
    borderColourId = 0x2000005,
    textPrimaryColourId = 0x2000006,
    textHeaderColourId = 0x2000007,
    textInactiveColourId = 0x2000008,
    accentColourId = 0x2000009,
    bdColourId = 0x200000a,
    snColourId = 0x200000b,
    hhColourId = 0x200000c,
    bdAccentColourId = 0x200000d,
    snAccentColourId = 0x200000e,
    hhAccentColourId = 0x200000f
};
}
