#!/usr/bin/env python3
"""Writes the factory content under content/: presets, kit mappings, themes and the font scheme.

Every file is produced from the tables in this script and written the way the program itself
saves it (JUCE's XML text form: two-space indentation, wrapped attribute lists, CR LF), so the
files in the repository are always the output of this script. Run it from anywhere:

    python3 tools/generate_content.py

It refuses to write anything when a table breaks a rule (value out of range, two presets of a
folder alike, a theme whose text is hard to read).
"""

import math
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
CONTENT = os.path.join(ROOT, "content")
CRLF = "\r\n"
AUTHOR = "Corvane Audio"

# --------------------------------------------------------------------------------------------
# XML text, as JUCE's XmlElement::writeTo writes it with its default options.


class Element:
    def __init__(self, tag, attributes=None, children=None, text=None):
        self.tag = tag
        self.attributes = list(attributes or [])
        self.children = list(children or [])
        self.text = text


def escape(text):
    out = []
    for ch in text:
        if ch.isascii() and (ch.isalnum() or ch in " .,;:-()_+=?!$#@[]/|*%~{}'\\"):
            out.append(ch)
        elif ch == "&":
            out.append("&amp;")
        elif ch == '"':
            out.append("&quot;")
        elif ch == ">":
            out.append("&gt;")
        elif ch == "<":
            out.append("&lt;")
        else:
            out.append("&#%d;" % ord(ch))
    return "".join(out)


def write_element(element, indent, out, wrap=60):
    out.append(" " * indent + "<" + element.tag)
    attribute_indent = indent + len(element.tag) + 1
    line_length = 0
    for name, value in element.attributes:
        if line_length > wrap:
            out.append(CRLF + " " * attribute_indent)
            line_length = 0
        piece = ' %s="%s"' % (name, escape(value))
        out.append(piece)
        line_length += len(piece)
    if element.text is not None:
        out.append(">" + escape(element.text) + "</" + element.tag + ">")
    elif element.children:
        out.append(">")
        for child in element.children:
            out.append(CRLF)
            write_element(child, indent + 2, out, wrap)
        out.append(CRLF + " " * indent + "</" + element.tag + ">")
    else:
        out.append("/>")


def document(root):
    out = ['<?xml version="1.0" encoding="UTF-8"?>', CRLF, CRLF]
    write_element(root, 0, out)
    out.append(CRLF)
    return "".join(out)


# --------------------------------------------------------------------------------------------
# Parameters as preset files hold them.

VOICES = ("bd", "sn", "hh")

CLOCK_NAMES = ["/10", "/9", "/8", "/7", "/6", "/5", "/4", "/3", "/2.5", "/2", "/1.5", "x1",
               "x1.5", "x2", "x2.5", "x3", "x4", "x5", "x6", "x7", "x8", "x9", "x10"]
NOTE_DURATIONS = ["4N", "8N", "16N", "32N", "64N"]
LINEAR_GRIDS = ["64N", "32N", "16N", "8N", "4N", "MIN"]


class Param:
    def __init__(self, pid, file_id, kind, low, high, step, default):
        self.id = pid
        self.file_id = file_id
        self.kind = kind  # int, real, clock, duration, grid, priority
        self.low = low
        self.high = high
        self.step = step
        self.default = default

    def text(self, value):
        if self.kind == "int":
            return "%d" % value
        if self.kind == "real":
            return "%.2f" % value
        if self.kind == "clock":
            return CLOCK_NAMES[value]
        if self.kind == "duration":
            return NOTE_DURATIONS[value]
        if self.kind == "grid":
            return LINEAR_GRIDS[value]
        return "PRIORITY %d" % (value + 1)

    def check(self, value, where):
        if not (self.low <= value <= self.high):
            fail("%s: %s = %r lies outside %r..%r" % (where, self.id, value, self.low, self.high))
        if self.kind in ("int", "clock", "duration", "grid", "priority"):
            if value != int(value):
                fail("%s: %s = %r is not a whole number" % (where, self.id, value))
        else:
            steps = (value - self.low) / self.step
            if abs(steps - round(steps)) > 1e-6:
                fail("%s: %s = %r is off its %r grid" % (where, self.id, value, self.step))


def build_parameters():
    params = []

    def add(pid, file_id, kind, low, high, step, default):
        params.append(Param(pid, file_id, kind, low, high, step, default))

    add("topographic_x", "map_x", "int", 0, 255, 1, 45)
    add("topographic_y", "map_y", "int", 0, 255, 1, 220)
    for pid, v in (("density_bd", "bd"), ("density_sd", "sn"), ("density_hh", "hh")):
        add(pid, v + "_density", "int", 0, 255, 1, 0)
    for v in VOICES:
        add(v + "_chaos", v + "_chaos", "int", 0, 127, 1, 0)
    for v in VOICES:
        add(v + "_engine_probability", v + "_blend", "real", 0, 1, 0.01, 0.0)
    for v in VOICES:
        add(v + "_euclidean_steps", v + "_steps", "int", 2, 32, 1, 16)
    for v in VOICES:
        add(v + "_euclidean_pulses", v + "_pulses", "int", 0, 32, 1, 4)
    for v in VOICES:
        add(v + "_euclidean_start", v + "_start", "int", 1, 32, 1, 1)
    for v in VOICES:
        add(v + "_swing", v + "_swing", "real", -99, 99, 0.1, 0.0)
    for v in VOICES:
        add(v + "_shift", v + "_shift", "real", 0, 126, 0.1, 63.0)
    for v in VOICES:
        add(v + "_humanize", v + "_humanize", "real", 0, 127, 0.1, 0.0)
    for v in VOICES:
        add(v + "_clock_ratio", v + "_clock", "clock", 0, 22, 1, 11)
    for v in VOICES:
        add(v + "_probability_pre", v + "_pre_prob", "real", 0, 100, 1, 100.0)
    for v in VOICES:
        add("linear_priority_" + v, v + "_priority", "priority", 0, 2, 1, 0)
    for v in VOICES:
        add(v + "_probability_post", v + "_post_prob", "real", 0, 100, 1, 100.0)
    for v in VOICES:
        add(v + "_vel_value", v + "_level", "int", 0, 127, 1, 120)
    for v in VOICES:
        add(v + "_vel_randomize", v + "_level_rand", "real", 0, 100, 0.01, 0.0)
    for n in ("1n", "2n", "4n", "4nt", "8n"):
        add("accent_bender_slider_" + n, "bender_" + n, "real", -1, 1, 0.01, 0.0)
    add("note_duration", "note_duration", "duration", 0, 4, 1, 2)
    add("linear_grid", "linear_grid", "grid", 0, 5, 1, 2)
    return params


PARAMS = build_parameters()
assert len(PARAMS) == 54


def fail(message):
    sys.stderr.write("generate_content: " + message + "\n")
    sys.exit(1)


# Preset specs are short strings of key=value words; a value with commas gives bd,sn,hh.
SPEC_KEYS = {
    "d": ("density_bd", "density_sd", "density_hh"),
    "c": tuple(v + "_chaos" for v in VOICES),
    "b": tuple(v + "_engine_probability" for v in VOICES),
    "st": tuple(v + "_euclidean_steps" for v in VOICES),
    "pu": tuple(v + "_euclidean_pulses" for v in VOICES),
    "so": tuple(v + "_euclidean_start" for v in VOICES),
    "sw": tuple(v + "_swing" for v in VOICES),
    "sh": tuple(v + "_shift" for v in VOICES),
    "hu": tuple(v + "_humanize" for v in VOICES),
    "ck": tuple(v + "_clock_ratio" for v in VOICES),
    "pre": tuple(v + "_probability_pre" for v in VOICES),
    "pri": tuple("linear_priority_" + v for v in VOICES),
    "post": tuple(v + "_probability_post" for v in VOICES),
    "lv": tuple(v + "_vel_value" for v in VOICES),
    "rnd": tuple(v + "_vel_randomize" for v in VOICES),
    "bn": tuple("accent_bender_slider_" + n for n in ("1n", "2n", "4n", "4nt", "8n")),
}


class Preset:
    def __init__(self, folder, name, spec, description, full_edition, tutorial=None):
        self.folder = folder
        self.name = name
        self.description = description
        self.full_edition = full_edition
        self.tutorial = tutorial
        self.bpm = 120
        self.chaos_type = "ZELT"
        self.values = {p.id: p.default for p in PARAMS}
        self.apply(spec)

    def apply(self, spec):
        for word in spec.split():
            key, _, raw = word.partition("=")
            parts = raw.split(",")
            if key == "x":
                self.values["topographic_x"] = int(raw)
            elif key == "y":
                self.values["topographic_y"] = int(raw)
            elif key == "bpm":
                self.bpm = int(raw)
            elif key == "ct":
                self.chaos_type = {"H": "HARDWARE", "Z": "ZELT"}[raw]
            elif key == "nd":
                self.values["note_duration"] = NOTE_DURATIONS.index(raw)
            elif key == "lg":
                self.values["linear_grid"] = LINEAR_GRIDS.index(raw)
            elif key in SPEC_KEYS:
                ids = SPEC_KEYS[key]
                if len(parts) == 1:
                    parts = parts * len(ids)
                if len(parts) != len(ids):
                    fail("%s: %s needs %d values" % (self.name, key, len(ids)))
                for pid, part in zip(ids, parts):
                    if part == "":
                        continue
                    if key == "ck":
                        self.values[pid] = CLOCK_NAMES.index(part)
                    elif key == "pri":
                        self.values[pid] = int(part) - 1
                    elif key in ("b", "sw", "sh", "hu", "pre", "post", "rnd", "bn"):
                        self.values[pid] = float(part)
                    else:
                        self.values[pid] = int(part)
            else:
                fail("%s: unknown key %r" % (self.name, key))

    def source_name(self):
        if self.folder:
            return self.folder + "__" + self.name + ".xml"
        return self.name + ".xml"

    def check(self):
        where = "preset " + self.source_name()
        for p in PARAMS:
            p.check(self.values[p.id], where)
        if len(self.description) > 1000:
            fail(where + ": description longer than 1000 characters")

    def signature(self):
        return tuple(self.values[p.id] for p in PARAMS) + (self.chaos_type,)

    def xml(self):
        attributes = [("version", "1.0"), ("presetVersion", "2.0"), ("bpm", str(self.bpm)),
                      ("author", AUTHOR)]
        if self.tutorial:
            x, y, w, h, tip_y, tip_side = self.tutorial
            attributes += [("tutorialX", "%.2f" % x), ("tutorialY", "%.2f" % y),
                           ("tutorialW", "%.2f" % w), ("tutorialH", "%.2f" % h),
                           ("tutorialTipY", "%.2f" % tip_y), ("tutorialTipSide", tip_side)]
        children = [Element("Description", text=self.description)]
        for p in PARAMS:
            children.append(param_row(p.file_id, p.text(self.values[p.id])))
            if self.full_edition:
                children += full_edition_rows_after(p.id, self.values)
        if self.full_edition:
            children += full_edition_tail()
        children.append(param_row("chaos_type", self.chaos_type))
        root = "CorvaneZelt" if self.full_edition else "CorvaneZeltVesk"
        return document(Element(root, attributes, children))


def param_row(file_id, value):
    return Element("PARAM", [("id", file_id), ("value", value)])


def full_edition_rows_after(pid, values):
    """The full edition saves mute and solo switches beside the gates and a bender switch per
    voice; this edition has no such parameters and skips them when it reads the file."""
    if pid == "hh_probability_pre":
        return ([param_row(v + "_pre_mute", "0") for v in VOICES]
                + [param_row(v + "_pre_solo", "0") for v in VOICES])
    if pid == "hh_probability_post":
        return ([param_row(v + "_post_solo", "0") for v in VOICES]
                + [param_row(v + "_post_mute", "0") for v in VOICES])
    if pid == "hh_vel_randomize":
        bending = any(abs(values[i]) > 0 for i in SPEC_KEYS["bn"])
        return [param_row(v + "_bender", "1" if bending else "0") for v in VOICES]
    return []


def full_edition_tail():
    rows = []
    for v in VOICES:
        rows += [param_row(v + "_acc_density", "0"), param_row(v + "_acc_chaos", "0"),
                 param_row(v + "_acc_level", "127")]
    rows += [param_row("master_density", "0.00"), param_row("master_chaos", "0.00"),
             param_row("master_sliders_toggle", "0"), param_row("master_limit_tick", "0")]
    return rows


# --------------------------------------------------------------------------------------------
# Factory presets. Each row: name, spec, description.

F_COMPLEX = "[Factory] Complex"
F_EUCLID = "[Factory] Euclidean"
F_SIMPLE = "[Factory] Simple"
F_TUTORIAL = "[Factory] Tutorial Presets"

COMPLEX = [
    ("A Boom", "x=30 y=40 d=170,120,150 c=4,10,18 lv=124,110,92 rnd=0,8,14 bpm=96",
     "Dry boom-bap from the quiet corner of the map: a heavy kick, a lazy snare and a busy hat."),
    ("Accented Drive", "x=96 y=150 d=160,130,200 c=0,6,12 bn=0.40,0.20,0.50,0.00,-0.30 bpm=128",
     "Driving straight eighths; the velocity bender leans on the quarter notes."),
    ("Alpha Ypsilon Gamma", "x=200 y=60 d=140,150,110 c=20,20,30 ck=x1,x1,x1.5 bpm=118",
     "Three voices, three ideas: a triplet hi-hat floats over a restless kick and snare."),
    ("And Two And", "x=64 y=128 d=150,140,190 b=0,0,1 pu=4,4,16 sw=0,0,30 lv=120,112,84 rnd=0,0,20 bpm=104",
     "Counting out loud: a swung sixteenth-note hat over a square kick and snare."),
    ("Angular Angle", "x=230 y=200 d=130,160,140 c=30,24,18 ct=H bpm=122",
     "Hard, jagged figures from the far corner of the map, chaos in hardware mode."),
    ("Aplpha Ypsilon Gamma", "x=210 y=70 d=150,140,120 c=24,18,36 ck=x1,x1.5,x1 bpm=118",
     "The typo twin of Alpha Ypsilon Gamma: this time the snare runs in triplets."),
    ("Around the Corner", "x=128 y=250 d=120,110,170 c=10,10,20 sh=63,66,60 bpm=100",
     "A laid-back groove at the edge of the map; the snare drags a little behind."),
    ("Barely Able", "x=20 y=200 d=90,80,110 c=0,40,60 pre=100,80,70 bpm=90",
     "Sparse and shaky: low densities, plenty of chaos on snare and hat, some hits left out."),
    ("Beef from You", "x=160 y=30 d=210,150,120 c=12,8,10 lv=127,118,96 bpm=110",
     "Kick-heavy and loud. Put it on a big kick drum."),
    ("Orvin Taddek is Almost Dead", "x=245 y=245 d=110,120,100 c=60,50,70 hu=20,20,30 ct=H bpm=76",
     "Slow, staggering and humanised; the pattern keeps almost falling apart."),
    ("Broken Beat", "x=180 y=120 d=150,170,150 c=20,30,20 bpm=124",
     "West-London style broken beat: kick and snare trade places around the bar."),
    ("Broken Legs", "x=190 y=140 d=140,150,130 c=36,40,30 hu=10,10,14 ct=H bpm=96",
     "A limping, stumbling beat; hardware chaos rewrites it every bar."),
    ("Compound B", "x=90 y=90 d=150,120,180 ck=x1,x1,x1.5 bpm=92",
     "A compound feel: duple kick and snare under a hat in triplets."),
    ("Controlled Chaos", "x=140 y=180 d=160,140,170 c=50,60,70 pri=1,2,3 bpm=126",
     "Lots of chaos, kept tidy by linear drumming: the kick wins, the hat fills the gaps."),
    ("Count On Me", "x=40 y=80 d=180,140,160 lv=120,116,100 rnd=4,6,10 bpm=100",
     "Steady and dependable: a simple backbeat with a little velocity life."),
    ("Cuddle", "x=70 y=230 d=100,90,140 lv=96,80,70 rnd=10,10,16 hu=8,8,12 bpm=84",
     "Soft and warm: low velocities and a little humanize for late-night tracks."),
    ("Decode This", "x=220 y=110 d=150,150,150 c=24,30,40 ck=x1,x1.5,x2 bpm=112",
     "Three clocks at once: straight kick, triplet snare, double-time hat."),
    ("Dense Forest", "x=150 y=200 d=220,200,240 c=20,30,40 pri=1,2,3 lg=32N bpm=120",
     "Very high densities thinned out by linear drumming on a 32nd grid."),
    ("Digging", "x=50 y=170 d=170,130,120 c=10,14,20 sh=63,63,65 lv=122,104,90 bpm=88",
     "A deep, digging groove; the hat sits slightly late."),
    ("Disport", "x=110 y=60 d=150,140,190 b=0,0,0.70 pu=4,4,12 sw=0,0,20 bpm=116",
     "Playful and bouncy: a swung hat that mixes the map with a 12-in-16 figure."),
    ("Double Time", "x=60 y=140 d=150,130,170 ck=x2,x2,x2 bpm=87",
     "The whole pattern at twice the tempo: jungle energy at a hip-hop tempo."),
    ("Expectation", "x=100 y=210 d=110,100,160 c=20,40,20 pre=100,90,100 bpm=108",
     "Holds back and builds tension: the snare does not always come when expected."),
    ("Feet on Fire", "x=240 y=40 d=230,120,180 c=16,10,20 lv=127,110,100 bpm=140",
     "Relentless double-kick figures under a tight hat."),
    ("Flat Black", "x=80 y=20 d=160,130,130 lv=110,110,90 nd=32N bpm=124",
     "Dark, short and dry: short notes and no frills."),
    ("For All of Us", "x=64 y=64 d=170,150,180 c=6,6,10 rnd=6,6,12 bpm=120",
     "A friendly, all-round dance groove from the centre of the top-left cell."),
    ("Funk Shuffle Plus", "x=120 y=100 d=160,160,200 b=0,0,0.50 pu=4,4,16 sw=33,33,33 c=8,50,10 lv=120,108,92 rnd=0,30,16 bpm=100",
     "A funk shuffle: snare chaos adds ghost notes, the hat swings its sixteenths."),
    ("Funky Hat", "x=100 y=180 d=140,130,220 b=0,0,0.60 pu=4,4,13 sw=0,0,25 c=0,0,30 lv=118,112,90 rnd=0,0,22 bpm=102",
     "The hi-hat carries the funk: swung, dense and varied in velocity."),
    ("Gentle Rain", "x=30 y=250 d=70,60,200 c=0,10,40 lv=90,80,64 rnd=10,10,25 hu=10,10,20 bpm=78",
     "A patter of soft hi-hats with the odd kick and snare."),
    ("Ghost Layer", "x=130 y=160 d=150,210,170 c=6,40,10 lv=120,90,100 rnd=0,40,10 bpm=96",
     "A dense snare with wide velocity randomisation: the quiet hits become ghost notes."),
    ("Glitch Machine", "x=250 y=130 d=170,170,200 c=70,80,90 ck=x2,x1,x4 nd=64N ct=H bpm=130",
     "Stuttering, very short notes at mixed clock rates."),
    ("Grandpa Was in the Army", "x=10 y=10 d=180,160,140 lv=120,124,90 bpm=112",
     "Marching band discipline from the plainest corner of the map."),
    ("He is Testing Us", "x=170 y=230 d=140,130,150 c=30,30,30 ck=x1,/1.5,x1.5 bpm=110",
     "Snare slowed by 1.5, hat sped up by 1.5, kick in between: a little test of nerves."),
    ("Heartbeat on Caffeine", "x=36 y=110 d=200,110,150 c=10,0,10 lv=124,100,90 bpm=134",
     "Double kick pulses like a racing heart."),
    ("Hot Summer", "x=90 y=240 d=140,120,190 b=0,0,0.50 pu=4,4,12 sw=0,0,24 hu=6,6,10 bpm=98",
     "Sunny and loose, with a soft swing."),
    ("Hug You", "x=60 y=200 d=120,100,150 lv=100,92,78 rnd=8,8,14 bpm=90",
     "A gentle, warm groove with soft velocities."),
    ("I Cannot Decide", "x=128 y=128 d=150,150,150 b=0.50,0.50,0.50 c=20,20,20 bpm=118",
     "Every voice tosses a coin between the map and the Euclidean pattern on each hit."),
    ("I Like It Raw", "x=20 y=130 d=190,170,120 lv=127,127,110 nd=8N bpm=94",
     "Loud, long and unpolished."),
    ("Ip Op", "x=70 y=30 d=170,150,170 b=0,0,0.70 pu=4,4,16 sw=0,0,18 sh=63,63,64 lv=124,114,90 rnd=0,0,20 bpm=92",
     "Hip-hop bounce: a swung, slightly late hat."),
    ("Jump Right Now", "x=110 y=20 d=200,160,200 c=0,10,10 bpm=128",
     "Up-tempo and direct; made for dancing."),
    ("Keep it Coming", "x=150 y=80 d=170,150,210 c=10,14,18 ck=x1,x1,x2 bpm=124",
     "A rolling double-time hat keeps the energy going."),
    ("Keep it Simple", "x=0 y=0 d=160,140,160 bpm=120",
     "The plainest spot on the map with medium densities: a clean basic beat."),
    ("Keep it Up", "x=20 y=60 d=180,150,200 c=6,6,12 bpm=126",
     "A straight and busy house-flavoured groove."),
    ("Leave This Town", "x=200 y=240 d=140,120,120 c=20,16,30 hu=12,12,16 bpm=82",
     "Slow and dusty, as if on the way out."),
    ("Linear Change", "x=160 y=160 d=190,190,210 pri=1,2,3 lg=16N c=20,20,30 bpm=112",
     "Linear drumming with the kick first, snare second, hat last: one voice at a time."),
    ("Luminant", "x=80 y=250 d=120,110,180 c=10,10,40 ck=x1,x1,x1.5 hu=4,4,8 bpm=106",
     "Bright and airy with a shimmering triplet hat."),
    ("Maniac", "x=250 y=250 d=230,220,240 c=90,100,110 ct=H bpm=150",
     "Everything at once: dense, chaotic and fast."),
    ("Master Drummer", "x=140 y=140 d=180,180,200 c=20,30,30 pri=1,2,2 hu=6,6,8 rnd=6,12,16 bpm=108",
     "A busy, drummer-like groove: the kick leads, snare and hat share the rest."),
    ("Ruvan T", "x=170 y=90 d=150,140,170 c=12,12,12 bpm=118",
     "A steady, understated groove."),
    ("Move Your Arms", "x=60 y=90 d=190,150,200 c=4,6,10 lv=124,118,100 bpm=124",
     "Full-on dance-floor energy."),
    ("NRG", "x=0 y=60 d=220,140,220 lv=127,120,110 nd=32N bpm=138",
     "High energy: four-to-the-floor-ish kick and dense hat, short notes."),
    ("Nervous Tick", "x=200 y=170 d=130,130,200 c=10,20,60 hu=0,0,20 nd=32N bpm=116",
     "A jittery, twitching hi-hat over a calm kick and snare."),
    ("Neutrality is Hard", "x=128 y=64 d=150,150,150 bpm=120",
     "Everything in the middle: the same density for every voice, no effects."),
    ("No idea What He Said", "x=230 y=160 d=150,150,150 c=40,50,60 ck=/1.5,x1,x1.5 bpm=114",
     "Mumbling rhythms: a slow kick, a straight snare and a fast hat."),
    ("Omnipreset", "x=100 y=100 d=170,150,180 c=16,16,20 b=0.30,0.30,0.30 st=16,16,12 pu=5,2,7 so=1,5,1 pri=1,2,3 bpm=120",
     "A bit of everything: map, Euclidean blend and linear drumming together."),
    ("One Point Five", "x=90 y=130 d=150,130,170 ck=x1.5,x1.5,x1.5 bpm=80",
     "The whole pattern at 1.5 times the tempo: triplet feel throughout."),
    ("Pocket Dirt", "x=40 y=150 d=170,150,160 b=0,0,0.50 pu=4,4,16 sw=0,0,22 sh=63,65,64 hu=6,6,10 bpm=90",
     "Sitting deep in the pocket: swing, a late snare and a little humanize."),
    ("Pocket Groove", "x=60 y=120 d=160,140,180 b=0,0,0.40 pu=4,4,16 sw=0,0,16 hu=4,4,8 bpm=94",
     "A relaxed pocket groove with a moderately swung hat."),
    ("Polyrhythm", "x=120 y=200 d=160,140,160 ck=x1,x1.5,x2.5 bpm=100",
     "Three clock ratios, three meters: the voices meet again only every few bars."),
    ("Probability Cloud", "x=160 y=110 d=200,190,220 pre=70,60,55 post=90,90,80 bpm=118",
     "Dense patterns thinned by the probability gates: a cloud of possible hits."),
    ("Rabarbar Barbary", "x=190 y=30 d=160,160,170 c=20,24,24 sw=10,10,10 bpm=122",
     "Rolling, tongue-twisting rhythms."),
    ("Sideout", "x=240 y=90 d=150,140,170 c=10,10,20 sh=63,60,66 bpm=120",
     "Voices pushed out of line: an early snare and a late hat."),
    ("Slow on Ice", "x=30 y=170 d=160,140,170 ck=/2,/2,/2 hu=8,8,8 bpm=120",
     "The whole pattern at half speed: slow and careful."),
    ("Smuf", "x=70 y=170 d=130,120,150 c=8,8,12 lv=100,96,84 bpm=96",
     "Small, soft and friendly."),
    ("So Hot in Here", "x=100 y=240 d=170,140,200 b=0,0,0.50 pu=4,4,14 sw=0,0,28 c=6,6,16 bpm=104",
     "A sweaty, swinging party groove."),
    ("Solid Backbeat", "x=10 y=90 d=170,170,170 lv=124,124,100 bpm=100",
     "Kick and a strong snare on two and four. Nothing fancy."),
    ("Sometimes I Like You", "x=110 y=150 d=160,150,170 pre=90,80,90 c=10,20,14 bpm=110",
     "Mostly friendly; the probability gates drop a hit now and then."),
    ("Dorwick is Here", "x=180 y=200 d=180,160,170 c=30,30,30 lv=127,120,110 ct=H bpm=126",
     "Loud and assertive with hardware chaos."),
    ("Street Lights", "x=50 y=240 d=140,120,170 c=10,10,20 hu=6,6,10 lv=116,108,86 bpm=88",
     "A night-time groove, unhurried and a bit hazy."),
    ("Survive So Long", "x=210 y=210 d=150,140,160 c=24,24,30 pre=95,95,90 bpm=100",
     "Weary but standing: the groove keeps going despite the chaos."),
    ("Swarm", "x=180 y=250 d=120,140,250 c=20,30,80 ck=x1,x1,x4 lv=110,100,70 rnd=0,10,30 bpm=110",
     "A swarm of fast, soft hi-hats over a sparse kick and snare."),
    ("Synchronicity", "x=64 y=192 d=150,150,180 b=1.00,1.00,0.00 st=16,16,16 pu=4,2,4 so=1,5,1 bpm=120",
     "Euclidean kick and snare locked to the grid, the hat from the map around them."),
    ("Syncopation Station", "x=200 y=90 d=160,140,180 c=20,16,16 sh=63,63,62 bpm=116",
     "All aboard the off-beats: syncopated kick and snare placements."),
    ("Total Mayhem", "x=255 y=255 d=255,255,255 c=127,127,127 ck=x2,x1.5,x3 ct=H bpm=140",
     "Full density, full chaos, mixed clocks. You have been warned."),
    ("Uneven Grid", "x=120 y=230 d=180,180,200 b=0,0,0.50 pu=4,4,16 pri=1,2,3 lg=MIN sw=0,0,20 bpm=112",
     "Linear drumming on the shortest window with a swung hat: the grid bends."),
    ("Wait for What", "x=90 y=200 d=120,100,140 c=10,20,10 pre=100,85,100 bpm=94",
     "Sparse and patient: the snare keeps you waiting."),
    ("Warm Up", "x=40 y=40 d=140,120,140 lv=110,104,90 bpm=100",
     "An easy groove to get going."),
    ("Whatever Happens First", "x=150 y=150 d=200,200,200 c=40,40,40 pri=1,2,2 lg=8N bpm=118",
     "Linear drumming on an eighth-note grid: each kick clears the way for an eighth note, "
     "snare and hat share second place and never silence each other."),
    ("Where is the Bass", "x=80 y=110 d=0,160,200 c=0,10,20 bpm=118",
     "No kick at all: snare and hat only. Great for breakdowns."),
    ("Whisper", "x=50 y=210 d=110,100,160 lv=64,58,48 rnd=10,10,16 bpm=92",
     "Very quiet: low velocities on every voice."),
    ("Workday", "x=20 y=20 d=170,150,170 lv=118,112,96 bpm=122",
     "Nine-to-five: a reliable, plain groove."),
    ("You Are Pretty Normal", "x=45 y=128 d=160,150,170 c=4,4,8 bpm=115",
     "Just a normal beat. Nothing wrong with that."),
]

SIMPLE = [
    ("Average Man", "x=45 y=60 d=150,130,150",
     "An average groove: medium densities and nothing else."),
    ("Bored Bro", "x=10 y=40 d=120,110,120 lv=110,104,96 bpm=96",
     "A slow, low-energy beat."),
    ("Cease Fire", "x=30 y=110 d=140,0,150 bpm=110",
     "Kick and hat only: the snare holds its fire."),
    ("Dragging", "x=40 y=180 d=140,120,150 sh=64,66,65 bpm=88",
     "Everything a little behind the beat."),
    ("Engine Is OK", "x=0 y=30 d=190,120,180 nd=32N bpm=126",
     "A motoric, straight beat with short notes."),
    ("Game of Life", "x=80 y=70 d=150,140,160 pre=100,90,85 bpm=112",
     "Simple, with the odd hit left out by the first probability gate."),
    ("Help from Nowehere", "x=60 y=20 d=150,130,0 bpm=104",
     "Kick and snare without a hat."),
    ("Idiomatic Expression", "x=20 y=90 d=160,160,170 lv=124,120,100 bpm=100",
     "The textbook rock beat."),
    ("Independent Hand", "x=70 y=140 d=140,140,170 ck=x1,x1,x1.5 bpm=100",
     "A triplet hat, independent of a straight kick and snare."),
    ("Just Say It", "x=50 y=50 d=170,140,170 bpm=118",
     "Direct and to the point."),
    ("Kind Words", "x=60 y=230 d=120,100,150 lv=100,90,80 rnd=6,6,10 bpm=90",
     "Soft and kind, with low velocities."),
    ("Let Me Guess", "x=100 y=40 d=150,140,160 c=10,10,10 bpm=114",
     "Simple, with a touch of chaos on every voice."),
    ("Motor Pulse", "x=0 y=0 d=200,120,200 nd=32N bpm=130",
     "A driving, motoric pulse."),
    ("Now We Are Talking", "x=90 y=90 d=170,150,190 b=0,0,0.50 pu=4,4,16 sw=0,0,12 bpm=108",
     "A slightly swung sixteenth-note hat makes it talk."),
    ("One Way Beat", "x=30 y=30 d=160,140,150 lv=124,116,100 bpm=120",
     "One way, no detours: a plain straight beat."),
    ("Price Point", "x=64 y=100 d=150,150,160 lv=116,116,100 rnd=4,4,6 bpm=106",
     "Good value: a balanced beat with a little velocity variation."),
    ("Queen of Hats", "x=40 y=250 d=130,110,230 lv=120,110,96 rnd=0,0,18 bpm=116",
     "The hi-hat rules: dense and lively, with a plain kick and snare."),
]


def euclid(carrier, pulses, steps, extra="", start=1):
    """A named rhythm of `pulses` in `steps` on the carrying voice, with the other two voices
    marking the cycle: one kick on its first step, one snare halfway through, hats on every
    step (quieter), so the rhythm's meter is heard against the pulse."""
    voice = VOICES.index(carrier)
    st = [steps] * 3
    pu = [0, 0, 0]
    so = [1, 1, 1]
    lv = [118, 108, 84]
    rnd = [0, 6, 14]
    if carrier == "bd":
        pu[1], so[1] = 1, steps // 2 + 1
        pu[2] = steps
    elif carrier == "sn":
        pu[0] = 2 if steps >= 8 else 1
        pu[2] = steps
    else:
        pu[0] = 1
        pu[1], so[1] = 1, steps // 2 + 1
        lv = [112, 100, 100]
        rnd = [0, 6, 10]
    pu[voice] = pulses
    so[voice] = start
    spec = "b=1 st=%s pu=%s so=%s lv=%s rnd=%s" % tuple(
        ",".join(str(n) for n in values) for values in (st, pu, so, lv, rnd))
    return spec + " " + extra


VOICE_NAMES = {"bd": "bass drum", "sn": "snare", "hh": "hi-hat"}


def rhythm(name, carrier, pulses, steps, text, extra="", start=1):
    description = "%d pulses spread over %d steps on the %s. %s" % (
        pulses, steps, VOICE_NAMES[carrier], text)
    return (name, euclid(carrier, pulses, steps, extra, start), description)


EUCLIDEAN = [
    ("Afrobeat Groove",
     "b=1 st=16,16,16 pu=5,2,7 so=1,5,2 sw=0,0,12 lv=120,110,96 rnd=0,6,14 bpm=112",
     "An afrobeat-flavoured groove: a 5-in-16 kick, backbeat snare and a 7-in-16 hat line."),
    rhythm("Agsag-Samai (5-9)", "hh", 5, 9, "A Turkish rhythm in nine.", "bpm=120"),
    rhythm("Aka Pygmy 11 (11-24)", "hh", 11, 24, "A Central African rhythm in a long cycle.",
           "bpm=100"),
    rhythm("Aka Pygmy 13 (13-24)", "hh", 13, 24,
           "A denser Central African rhythm of the Aka people.", "bpm=104"),
    rhythm("Aksak (4-9)", "bd", 4, 9, "The limping Balkan aksak in nine: 2+2+2+3.", "bpm=126"),
    rhythm("Al Medemi (5-6)", "hh", 5, 6, "A rhythm in six from Middle Eastern music.", "bpm=110"),
    rhythm("Angular syncopation (11-7)", "sn", 7, 11,
           "Seven snare hits in an eleven-step cycle: angular and syncopated.", "bpm=118"),
    ("Backbeat",
     "b=1 st=16,16,16 pu=2,2,8 so=1,5,1 lv=124,120,92 rnd=0,4,10 bpm=100",
     "The basic rock backbeat from Euclidean patterns: kick on one and three, snare on two and "
     "four, eighth-note hats."),
    rhythm("Bantu (2-3)", "bd", 2, 3, "A short, rolling figure found in Bantu music.", "bpm=96"),
    rhythm("Bazaragana (7-9)", "hh", 7, 9, "A Greek dance rhythm in nine.", "bpm=122"),
    rhythm("Bembe (7-12)", "hh", 7, 12,
           "The West African bell pattern of the bembe in 12/8.", "bpm=112"),
    rhythm("Bendir (7-8)", "hh", 7, 8, "A North African frame-drum figure.", "bpm=104"),
    rhythm("Bossa Nova (5-16)", "bd", 5, 16, "The bossa-nova rhythm, 3+3+3+3+4.", "bpm=128"),
    ("Bossa Nova",
     "b=1 st=16,16,16 pu=5,3,8 so=1,4,1 lv=112,96,80 rnd=0,10,12 bpm=132",
     "A full bossa-nova beat: the 5-in-16 rhythm on the kick, a rim-shot figure on the snare "
     "and soft eighth-note hats."),
    rhythm("Bulgarian 15 (7-15)", "bd", 7, 15, "A Bulgarian folk rhythm in fifteen.", "bpm=132"),
    rhythm("Bulgarian 18 (7-18)", "hh", 7, 18, "A Bulgarian folk rhythm in eighteen.", "bpm=120"),
    rhythm("Bulgarian 22 (9-22)", "bd", 9, 22, "A long Bulgarian cycle in twenty-two.",
           "bpm=124"),
    rhythm("Bulgarian 23 (9-23)", "sn", 9, 23, "A long Bulgarian cycle in twenty-three.",
           "bpm=126"),
    rhythm("Bulgarian Aksak 17 (8-17)", "hh", 8, 17, "A Bulgarian aksak in seventeen.",
           "bpm=130"),
    rhythm("Central African (9-16)", "hh", 9, 16, "A Central African bell pattern.", "bpm=118"),
    rhythm("Ching Cymbal (4-7)", "hh", 4, 7, "The Thai ching cymbal pattern in seven.",
           "bpm=100"),
    rhythm("Cinquillo (5-8)", "sn", 5, 8, "The Cuban cinquillo on the snare (rim).", "bpm=100"),
    rhythm("Compound (9-8)", "hh", 8, 9,
           "Eight hat hits in a nine-step cycle: one gap makes the compound feel.", "bpm=116"),
    rhythm("Cross-rhythm (4-3)", "bd", 3, 4,
           "Three kicks in four steps against a snare in three: a simple cross-rhythm.",
           "st=4,3,4 so=1,2,1 bpm=94"),
    rhythm("Cumbia (3-4)", "hh", 3, 4, "The cumbia hat figure: one, (gap), three, four.",
           "sw=0,0,10 bpm=98"),
    rhythm("Dense (12-5)", "hh", 5, 12, "Dense hat figures over a twelve-step cycle.",
           "bpm=124"),
    rhythm("Dense (5-3)", "hh", 3, 5, "A tight, dense hat loop in five.", "bpm=128"),
    rhythm("Dhamar Tal (3-14)", "bd", 3, 14, "The North Indian dhamar tal of fourteen beats.",
           "bpm=90"),
    rhythm("Dhruva Tisra (4-11)", "sn", 4, 11, "A South Indian tala in eleven.", "bpm=110"),
    ("DnB-Jungle",
     "b=1 st=16,16,16 pu=2,2,16 so=1,5,1 ck=x2,x2,x2 sw=0,0,6 lv=124,118,80 rnd=0,8,20 "
     "bpm=87",
     "Drum and bass at double time: a two-step kick, snare on the backbeat and rolling 16th "
     "hats."),
    rhythm("Expansive (10-3)", "bd", 3, 10, "Three kicks spread wide over ten steps.",
           "bpm=100"),
    rhythm("Fandango (4-12)", "sn", 4, 12, "The steady pulse of the fandango in 12/8.",
           "bpm=120"),
    ("Four on the Floor",
     "b=1 st=16,16,16 pu=4,2,4 so=1,5,3 lv=124,112,100 rnd=0,4,10 bpm=124",
     "The dance-floor standard: kick on every beat, snare on two and four, open off-beat hats."),
    ("Funk Shuffle",
     "b=1 st=12,12,12 pu=3,2,8 so=1,4,1 sw=0,0,10 lv=120,114,90 rnd=0,8,16 bpm=96",
     "A shuffled funk feel on a twelve-step triplet grid."),
    rhythm("Hemiola (3-2)", "hh", 2, 3, "Two against three: the classic hemiola.", "bpm=108"),
    ("Hip-Hop Boom Bap",
     "b=1 st=16,16,16 pu=3,2,16 so=1,5,1 sw=18,18,18 lv=124,120,80 rnd=0,6,28 bpm=90",
     "Boom-bap from Euclidean patterns, with swing on every voice."),
    rhythm("Irregular (7-5)", "sn", 5, 7, "Five snare hits in seven steps: irregular but even.",
           "bpm=112"),
    rhythm("Kalamatianos (4-7)", "bd", 4, 7, "The Greek kalamatianos dance in 7/8.", "bpm=120"),
    rhythm("Khafif-e-ramal (2-5)", "bd", 2, 5, "A Persian rhythm in five.", "bpm=96"),
    rhythm("Kopanitsa (5-11)", "bd", 5, 11, "The Bulgarian kopanitsa in 11/16.", "bpm=130"),
    rhythm("Lenk Fahhte (7-10)", "hh", 7, 10, "A rhythm in ten from Persian music.", "bpm=118"),
    rhythm("Lesnoto (2-7)", "bd", 2, 7, "The Macedonian lesnoto in seven.", "bpm=104"),
    rhythm("Long tension (15-4)", "sn", 4, 15, "Four snare hits stretched over fifteen steps.",
           "bpm=100"),
    rhythm("Macedonian 13 (5-13)", "bd", 5, 13, "A Macedonian dance in thirteen.", "bpm=124"),
    rhythm("Macedonian 17 (7-17)", "hh", 7, 17, "A Macedonian dance in seventeen.", "bpm=126"),
    rhythm("Mama Cone Pita (6-13)", "sn", 6, 13, "A Macedonian rhythm in thirteen.", "bpm=118"),
    rhythm("Mathya-Tisra (3-8)", "hh", 3, 8, "A South Indian tala: the tresillo on the hat.",
           "bpm=102"),
    rhythm("Mirena (4-5)", "hh", 4, 5, "A Bulgarian rhythm in five.", "bpm=110"),
    ("Modern Hip-Hop",
     "b=1 st=16,16,32 pu=3,2,24 so=1,5,1 ck=x1,x1,x2 lv=124,118,80 rnd=0,4,30 nd=32N bpm=140",
     "Trap-style: a sparse kick, a half-time snare and fast, rolling hats with wide velocity "
     "changes."),
    rhythm("Nawakhat (5-7)", "hh", 5, 7, "An Arab rhythm in seven.", "bpm=112"),
    rhythm("Off-kilter groove (8-5)", "bd", 5, 8,
           "Five kicks in eight steps: a cinquillo kick that leans forward.", "bpm=106",
           start=2),
    rhythm("Pancam Savari (4-15)", "bd", 4, 15, "A South Indian tala in fifteen.", "bpm=94"),
    rhythm("Pontakos (6-7)", "hh", 6, 7, "A Greek rhythm in seven.", "bpm=120"),
    rhythm("Quintuple (5-4)", "bd", 4, 5, "Four kicks in a five-step bar: quintuple time.",
           "bpm=116"),
    rhythm("Rahmani (11-12)", "hh", 11, 12, "A rhythm in twelve with a single gap.", "bpm=114"),
    ("Reggaeton (Tresillo)",
     "b=1 st=16,8,16 pu=4,3,8 so=1,1,1 lv=124,112,84 rnd=0,6,12 bpm=94",
     "The dembow feel: four on the floor under a tresillo snare (3 in 8, twice per bar)."),
    rhythm("Romanian Folk (3-5)", "bd", 3, 5, "A Romanian folk dance figure in five.",
           "bpm=124"),
    rhythm("Rubato (6-5)", "sn", 5, 6, "Five snare hits in six steps: a breathing, rubato feel.",
           "bpm=92"),
    rhythm("Ruchenitza (3-7)", "bd", 3, 7, "The Bulgarian ruchenitza in 7/8.", "bpm=132"),
    rhythm("Samba (7-16)", "sn", 7, 16, "The samba tamborim pattern.", "bpm=100"),
    rhythm("Samba Cowbell (9-16)", "hh", 9, 16,
           "The samba bell pattern on the hat, with a kick on every beat.", "pu=4,, bpm=100"),
    rhythm("Savari Tal 11 (3-11)", "bd", 3, 11, "The North Indian savari tal in eleven.",
           "bpm=96"),
    rhythm("Septuple (7-4)", "sn", 4, 7, "Four snare hits in a seven-step bar.", "bpm=114"),
    ("Shuffle Blues",
     "b=1 st=12,12,12 pu=4,2,12 so=1,4,1 sw=0,0,0 lv=120,116,70 rnd=0,6,10 "
     "pre=100,100,100 bpm=84",
     "A twelve-step shuffle: kick on the beats, snare on two and four, every triplet on the "
     "hat."),
    rhythm("Slippery sync (7-6)", "sn", 6, 7, "Six snare hits in seven steps, slipping by one.",
           "bpm=126"),
    rhythm("Spanish Tango (5-8)", "hh", 5, 8, "The tango figure on the hat.", "bpm=116"),
    rhythm("Sparse punch (5-2)", "sn", 2, 5, "Two snare hits in five steps: sparse and punchy.",
           "bpm=92"),
    rhythm("Take Five (2-5)", "bd", 2, 5, "A 5/4 kick figure on an eighth-note clock.",
           "ck=/2,/2,/2 sw=0,0,30 bpm=172"),
    rhythm("Tambu (7-12)", "sn", 7, 12, "The Curacao tambu rhythm on the snare.", "bpm=108"),
    rhythm("Tresillo (3-8)", "bd", 3, 8, "The tresillo, 3+3+2, on the kick.", "bpm=100"),
    rhythm("Tsofyan (9-14)", "hh", 9, 14, "An Arab rhythm in fourteen.", "bpm=112"),
    rhythm("Tuareg Tende (3-10)", "sn", 3, 10, "A Tuareg rhythm in ten.", "bpm=104"),
    rhythm("Uneven tension (13-8)", "hh", 8, 13, "Eight hat hits in thirteen steps.",
           "bpm=118"),
    rhythm("Venda (5-12)", "bd", 5, 12, "A South African Venda rhythm in twelve.", "bpm=110"),
    rhythm("Yoruba Bell (7-12)", "hh", 7, 12, "The Yoruba bell pattern, started on its third "
           "step.", "bpm=120", start=3),
    ("ZZZ - Don't Play This - Crazy Animation 1",
     "x=255 y=255 d=255,255,255 c=127,127,127 b=0.50,0.50,0.50 st=32,31,29 pu=32,31,29 "
     "ck=x10,x9,x8 lv=20,20,20 rnd=100,100,100 nd=64N bpm=240",
     "A stress test for the XY map animation: every voice at full density and a very fast "
     "clock, at low velocity. Not music. Turn your volume down."),
    ("ZZZ - Don't Play This - Crazy Animation 2",
     "x=0 y=255 d=255,255,255 c=127,127,127 b=1 st=32,32,32 pu=32,32,32 ck=x10,x10,x10 "
     "hu=127,127,127 lv=16,16,16 rnd=100,100,100 nd=64N ct=H bpm=240",
     "A second stress test for the animation: all steps of all voices at ten times the tempo, "
     "fully humanised. Not music."),
]


# Tutorial boxes: x, y, width, height as fractions of the editor, then the height the box
# points at and the side it points from. Each box sits beside the controls its text is about,
# never over them.
BOX_CENTRE = (0.25, 0.17, 0.50, 0.62, 0.45, "top")
BOX_LOWER_RIGHT = (0.57, 0.58, 0.33, 0.39, 0.36, "top")      # over bender and drum notes
BOX_LOWER_LEFT = (0.02, 0.58, 0.42, 0.39, 0.36, "top")       # over the lower left block
BOX_UPPER_RIGHT = (0.57, 0.15, 0.41, 0.40, 0.78, "bottom")   # over swing .. clock
BOX_UPPER_LEFT = (0.02, 0.15, 0.44, 0.40, 0.78, "bottom")    # over the map and densities
BOX_LOWER_MIDDLE = (0.30, 0.58, 0.40, 0.39, 0.36, "top")

TUTORIAL_GROOVE = "x=64 y=128 d=150,130,170 bpm=110 "

TUTORIAL = [
    ("00 - WELCOME TO THE TUTORIAL", TUTORIAL_GROOVE, BOX_CENTRE,
     "Welcome! This short tour shows every control of the sequencer, one preset at a time. "
     "Start playback (the play button or the space bar in the program, or your host's "
     "transport in the plug-in) and keep it running: each step loads a preset that lets you "
     "hear what the text explains. Use the arrows at the bottom of this box to move to the "
     "next or previous step, and the cross to close it. The sequencer makes no sound itself: "
     "it sends MIDI notes for a bass drum (BD), a snare (SN) and a hi-hat (HH), so route its "
     "MIDI output to a drum machine, sampler or drum plug-in first. Every voice is played by "
     "two pattern sources: the TOPOGRAPHIC map (X/Y map, density and chaos) and a EUCLIDEAN "
     "generator (steps, pulses, start on). BLEND chooses between them."),
    ("01 - Select DRUM NOTES", TUTORIAL_GROOVE + "d=160,140,170", BOX_LOWER_LEFT,
     "First make the notes fit your drums. Click the drum icon in the top bar to open the "
     "kit-mapping browser: it holds ready-made mappings for many drum machines and drum "
     "plug-ins. Choosing one sets the note of each voice, the MIDI channel and the short "
     "instrument names. No mapping for your instrument? Set the notes by hand in the DRUM "
     "NOTE column at the lower right (drag or scroll a note up or down) and save your own "
     "mapping from the browser. The default notes are the General MIDI ones: C1 (36) for the "
     "bass drum, D1 (38) for the snare and F#1 (42) for the closed hi-hat, on channel 10."),
    ("02 - TOPOGRAPHIC - DENSITY", TUTORIAL_GROOVE + "d=200,90,120", BOX_LOWER_RIGHT,
     "DENSITY sets how many notes a voice plays from the topographic map. Each step of the "
     "map has a level; the higher the density, the lower the level a step needs to sound. At "
     "0 the voice is silent, at 255 it plays every step the map gives it. Here the bass drum "
     "is busy and the snare sparse. Turn the three DENSITY knobs and listen: the pattern "
     "grows from the strongest beats outwards, so it always stays musical."),
    ("03 - TOPOGRAPHIC - CHAOS", TUTORIAL_GROOVE + "c=0,30,70", BOX_LOWER_RIGHT,
     "CHAOS adds random variation to the topographic pattern: notes near the density "
     "threshold come and go, and new ones appear. Here the snare has a little chaos and the "
     "hi-hat a lot; the bass drum has none and repeats exactly. The settings offer two chaos "
     "modes, shown next to the CHAOS header: ZELT varies every step anew, HW (hardware) "
     "changes the variation once per pattern cycle, so each bar is a stable variation."),
    ("04 - TOPOGRAPHIC - XY MAP", "x=200 y=60 d=150,130,170 bpm=110", BOX_LOWER_RIGHT,
     "The XY MAP chooses the pattern itself. The map is a grid of drum patterns, and the "
     "position of the handle mixes the four patterns around it, so moving it morphs the "
     "groove smoothly. Near the top-left corner the patterns are plain; further out they get "
     "more syncopated and busier. Drag the handle and listen; the densities decide how much "
     "of the pattern at that spot you hear. The circles on the map show the notes as they "
     "are played."),
    ("05 - EUCLIDEAN - STEPS and PULSES",
     TUTORIAL_GROOVE + "b=1 st=16,16,16 pu=4,2,8 so=1,5,1", BOX_LOWER_LEFT,
     "Now the second source. A Euclidean pattern spreads a number of PULSES as evenly as "
     "possible over a number of STEPS (sixteenth notes). 4 pulses in 16 steps give a kick on "
     "every beat, 8 in 16 give eighth-note hats. BLEND is at full for all voices here, so you "
     "hear only the Euclidean patterns. Change STEPS and PULSES of each voice: even numbers "
     "give familiar, square patterns."),
    ("06 - EUCLIDEAN - PULSES - Odd Number",
     TUTORIAL_GROOVE + "b=1 st=16,16,16 pu=5,2,7 so=1,5,1", BOX_LOWER_LEFT,
     "Odd numbers of pulses cannot be spread exactly evenly over 16 steps, and that is where "
     "the interesting rhythms live. 5 pulses in 16 steps give the bossa-nova kick (3+3+3+3+4), "
     "3 in 8 the tresillo. Here the kick plays 5 in 16 and the hat 7 in 16. Try 3, 5, 7 or 9 "
     "pulses on any voice."),
    ("07 - EUCLIDEAN -  START ON",
     TUTORIAL_GROOVE + "b=1 st=16,16,16 pu=4,2,4 so=1,5,3", BOX_LOWER_LEFT,
     "START ON rotates a pattern: it sets the step on which its first pulse falls. The snare "
     "plays 2 pulses in 16 steps starting on step 5, so it lands on beats two and four: a "
     "backbeat. The hat plays 4 pulses starting on step 3, the off-beat eighths of house "
     "music. Move START ON and hear the same pattern move against the beat."),
    ("08 - EUCLIDEAN - STEPS - Odd Number",
     TUTORIAL_GROOVE + "b=1 st=16,7,5 pu=4,3,3 so=1,1,1", BOX_LOWER_LEFT,
     "With an odd number of STEPS a pattern no longer fits into a bar. The snare repeats "
     "every 7 steps and the hat every 5, while the kick stays in 16: the voices drift "
     "against each other and meet again only after many bars. That is a polymeter. Try "
     "steps of 3, 5, 7 or 9 on one voice while the others stay at 16."),
    ("09 - BLEND - TOPOGRAPHIC or EUCLIDEAN",
     TUTORIAL_GROOVE + "b=1,0,0 st=16,16,16 pu=4,2,4", BOX_LOWER_LEFT,
     "BLEND decides which source plays a voice. At 0 the voice plays the topographic map, at "
     "1 its Euclidean pattern. Here the kick is fully Euclidean (a steady four on the floor) "
     "while snare and hat come from the map. Turn BLEND of each voice from one end to the "
     "other and compare the two sources."),
    ("10 - BLEND - 50-50",
     TUTORIAL_GROOVE + "b=0.50,0.50,0.50 st=16,16,16 pu=4,2,8 so=1,5,1", BOX_LOWER_LEFT,
     "Between the ends BLEND is a probability. At 0.5 every note is taken from the "
     "Euclidean pattern or from the map by the toss of a coin, so the voices keep switching "
     "between the two patterns. Lower values favour the map, higher values the Euclidean "
     "pattern."),
    ("11 - BLEND - Simplicity Works",
     TUTORIAL_GROOVE + "b=1,1,0 st=16,16,16 pu=4,2,4 so=1,5,1 d=150,130,210 c=0,0,20",
     BOX_LOWER_LEFT,
     "A simple recipe that works: a Euclidean kick and snare as a solid backbone (4 and 2 "
     "pulses, the snare starting on step 5), and a hi-hat from the map with some chaos for "
     "movement. Simple, steady parts let the lively ones shine."),
    ("12 - SWING - 16th Notes", TUTORIAL_GROOVE + "b=0,0,1 pu=4,4,16 sw=0,0,40 rnd=0,0,16", BOX_LOWER_LEFT,
     "SWING moves every second sixteenth note of a voice against the others, so pairs of "
     "sixteenths become long-short or short-long. Here the hi-hat plays straight sixteenths "
     "from its Euclidean pattern and only the hi-hat swings; kick and snare stay straight. "
     "Positive and negative values swing in opposite directions; small amounts already "
     "change the groove a lot. Swing needs notes on the sixteenths between the eighths: a "
     "voice that plays only eighth notes does not change."),
    ("13 - SHIFT - Flam", TUTORIAL_GROOVE + "b=0,1,0 st=16,16,16 pu=4,2,4 so=1,5,1 sh=63,66,63",
     BOX_LOWER_LEFT,
     "SHIFT moves a whole voice in time: the centre position is on the beat, turning it right "
     "plays the voice later and turning it left plays it earlier. Here the snare is a "
     "little late. Play it together with another snare or a clap on the beat and you get a "
     "flam; larger shifts give a laid-back or a pushing feel."),
    ("14 - HUMANIZE", TUTORIAL_GROOVE + "hu=20,30,40 rnd=8,10,14", BOX_LOWER_LEFT,
     "HUMANIZE lets every note arrive a little late by a random amount, like a drummer who is "
     "not a machine. Small values loosen the groove, large values make it sloppy. Notes are "
     "never moved earlier than their place on the grid."),
    ("15 - CLOCK - Triplet Feel", TUTORIAL_GROOVE + "ck=x1,x1,x1.5 d=150,130,190",
     BOX_LOWER_LEFT,
     "CLOCK runs a voice faster or slower than the tempo: x2 plays at double speed, /2 at "
     "half speed. Here the hi-hat runs at x1.5, so it plays three notes where the others play "
     "two: a triplet feel. Unusual ratios such as x2.5 or /1.5 make the voices drift apart."),
    ("16 - LINEAR DRUMMING", TUTORIAL_GROOVE + "d=200,180,230 pri=1,2,3", BOX_UPPER_RIGHT,
     "LINEAR DRUMMING lets only one voice play at a time, as in the linear style of drumming. "
     "Each voice gets a priority in the matrix: when voices strike together, only the one "
     "with the highest priority sounds, and it silences the lower ones for one grid length "
     "(set in the settings, LINEAR GRID). Here the kick comes first, the snare second and "
     "the hat last. Voices with equal priority never silence each other."),
    ("17 - BEAT MONITOR", TUTORIAL_GROOVE + "d=170,150,200 c=10,20,30 pri=1,2,3",
     BOX_LOWER_RIGHT,
     "The BEAT MONITOR shows what happens inside the sequencer: the small dots next to the "
     "knobs light up at each stage a note passes (map, chaos, Euclidean, blend, probability) "
     "and the lights of the linear-drumming matrix show which voice won and which were "
     "silenced. Switch it on or off in the settings (the gear button) under BEAT MONITOR; "
     "when it is off, only the XY map animation and the voice lights move."),
    ("18 - LEVEL", TUTORIAL_GROOVE + "lv=127,90,60", BOX_UPPER_RIGHT,
     "LEVEL sets the velocity of a voice's notes, from 0 to 127. Here the kick plays at full "
     "velocity, the snare a bit softer and the hi-hat quietly in the background. Balance the "
     "voices here rather than on your drum instrument to keep the accents intact."),
    ("19 - RANDOM", TUTORIAL_GROOVE + "rnd=0,20,45 d=150,130,210", BOX_UPPER_RIGHT,
     "RANDOM varies the velocity of every note around its LEVEL. The kick stays constant, the "
     "snare varies a little and the hi-hat a lot, which makes it sound played by hand. Use a "
     "little on hats and ghost notes."),
    ("20 - VELOCITY BENDER", TUTORIAL_GROOVE + "bn=0.60,0.00,0.40,0.00,-0.50 d=160,140,220",
     BOX_UPPER_LEFT,
     "The VELOCITY BENDER accents notes by their place in the bar: 1N on the first beat of "
     "the bar, 2N on half notes, 4N on quarter notes, 4NT on quarter-note triplets and 8N on "
     "eighth notes. Positive values make these notes louder, negative values softer. Here "
     "the bar's downbeat and the quarter notes are pushed and the eighth notes pulled back. "
     "The button next to the sliders randomizes them, or resets them to 0."),
    ("21 - DRUM NOTE", TUTORIAL_GROOVE + "x=80 d=140,120,160", BOX_UPPER_LEFT,
     "DRUM NOTE shows the MIDI note each voice sends. Drag a note up or down or use the mouse "
     "wheel to change it. Clicking the light at the end of a row plays the voice once, so you "
     "can check which sound it triggers. Changed notes can be saved as a kit mapping in the "
     "kit-mapping browser (the drum icon)."),
    ("99 - THANK YOU", "x=100 y=100 d=170,150,180 c=10,14,18 bpm=112", BOX_CENTRE,
     "That is the whole tour. Thank you for following it! Open the preset browser by "
     "clicking the preset name to try the factory presets: Simple, Complex and Euclidean. "
     "Change them, save your own versions and mark favourites. You can come back to this "
     "tutorial any time from the settings (BUILT-IN TUTORIAL). Have fun making beats."),
]


def all_presets():
    presets = [Preset("", "[Factory] Init", "", "The default settings: a blank start. Every "
                      "density is 0, so nothing plays until you raise one.", False)]
    for name, spec, description in COMPLEX:
        presets.append(Preset(F_COMPLEX, name, spec, description, True))
    for name, spec, description in EUCLIDEAN:
        presets.append(Preset(F_EUCLID, name, spec, description, True))
    for name, spec, description in SIMPLE:
        presets.append(Preset(F_SIMPLE, name, spec, description, False))
    for name, spec, box, text in TUTORIAL:
        presets.append(Preset(F_TUTORIAL, name, spec, text, True, tutorial=box))
    return presets


# --------------------------------------------------------------------------------------------
# Factory kit mappings. Each row: folder (with "__" between folders), name, notes of bd, sn, hh,
# instrument names of bd, sn, hh (up to six characters), and a description.

GM = (36, 38, 42)
GM_NOTE = ("The maker does not publish a fixed note map that we could confirm; this mapping uses "
           "the General MIDI notes (kick C1, snare D1, closed hi-hat F#1) on channel 10.")
GM_LAYOUT = "General MIDI layout: kick C1 (36), snare D1 (38), closed hi-hat F#1 (42)."
PADS_FROM_C1 = "Pads from C1 upwards: kick C1 (36), snare D1 (38), closed hi-hat F#1 (42)."

H = "[Factory] Hardware"
S = "[Factory] Software"
ABL = S + "__Ableton Live"
BIT = S + "__Bitwig"
NI = S + "__NI"
WAL = S + "__Waldorf"

KIT_NAMES = ("KICK", "SNARE", "HAT")


def ableton(name, names=KIT_NAMES):
    return (ABL, name, GM, names, "Live's Drum Rack kit " + name.replace(" Kit", "") + ". "
            + "Drum Rack pads start at C1: kick C1 (36), snare D1 (38), closed hi-hat F#1 (42).")


def attack(name, names=KIT_NAMES):
    kit = name.replace("Attack 3", "").replace(" Kit", "").strip()
    what = ("the %s kit" % kit) if kit else "its default kit"
    return (WAL, name, GM, names, "Attack 3 with %s. %s" % (what, GM_NOTE))


MAPPINGS = [
    ("[Factory] General MIDI", "General MIDI 16", GM, ("BD", "SN", "HH"),
     "The General MIDI percussion map: Bass Drum 1 C1 (36), Acoustic Snare D1 (38), Closed "
     "Hi-Hat F#1 (42) on channel 10. Works with every GM sound module and most drum "
     "plug-ins."),
    ("[Factory] General MIDI", "General MIDI 8", (35, 40, 44), ("BD", "SN", "HH"),
     "The alternative General MIDI sounds: Acoustic Bass Drum B0 (35), Electric Snare E1 (40) "
     "and Pedal Hi-Hat G#1 (44) on channel 10."),
    (H, "Arturia Drumbrute Impact", GM, ("KICK", "SNARE", "CL HH"),
     "DrumBrute Impact default map on channel 10: Kick C1 (36), Snare 1 D1 (38), Closed "
     "Hi-Hat F#1 (42)."),
    (H, "Arturia Drumbrute", GM, ("KICK1", "SNARE", "CL HH"),
     "DrumBrute default map on channel 10: Kick 1 C1 (36), Snare D1 (38), Closed Hi-Hat F#1 "
     "(42)."),
    (H, "Nord Drum 2", (60, 62, 64), ("CH1", "CH2", "CH3"),
     "Nord Drum 2 on global channel 10: the six voices are triggered by C3, D3, E3, F3, G3 "
     "and A3; this mapping plays voices 1, 2 and 3 (C3, D3, E3)."),
    (H, "Nord Drum 3P", (60, 62, 64), ("PAD1", "PAD2", "PAD3"),
     "Nord Drum 3P on channel 10: pads 1 to 6 answer C3, D3, E3, F3, G3 and A3; this mapping "
     "plays pads 1, 2 and 3 (C3, D3, E3)."),
    (H, "Pearl Mimic Pro", GM, ("KICK", "SNARE", "HH"),
     "Mimic Pro in its General MIDI note layout: kick C1 (36), snare head D1 (38), closed "
     "hi-hat F#1 (42), channel 10."),
    (H + "__Alesis", "DM10 MKII", GM, ("KICK", "SNARE", "HH"),
     "DM10 MKII default note map on channel 10: kick C1 (36), snare head D1 (38), hi-hat "
     "closed F#1 (42)."),
    (H + "__Alesis", "Strike Pro SE", GM, ("KICK", "SNARE", "HH"),
     "Strike Pro SE default note map on channel 10: kick C1 (36), snare head D1 (38), hi-hat "
     "closed F#1 (42)."),
    (H + "__Korg", "Electribe ER-1", (36, 38, 42), ("PERC1", "PERC2", "CL HH"),
     "Electribe ER-1: Perc 1, Perc 2 and the closed hi-hat. " + GM_NOTE + " Set the parts' "
     "notes on the ER-1 to match. Saved in an older file format."),
    (H + "__Korg", "Volca Beats", (36, 38, 42), ("KICK", "SNARE", "CL HH"),
     "Volca Beats on its default channel 10: Kick C1 (36), Snare D1 (38), Closed Hi-Hat "
     "F#1 (42). Saved in an older file format."),
    (H + "__Roland", "MC-101", GM, ("KICK", "SNARE", "CL HH"),
     "MC-101 drum track. The four tracks listen on channels 1 to 4 by default; this mapping "
     "plays a drum kit on track 1 (channel 1): kick C1 (36), snare D1 (38), closed hi-hat "
     "F#1 (42)."),
    (H + "__Roland", "TR-08", GM, ("BD", "SD", "CH"),
     "TR-08 default map on channel 10: BD C1 (36), SD D1 (38), CH F#1 (42)."),
    (H + "__Roland", "TR-707", GM, ("BD", "SD", "CH"),
     "TR-707 default map on channel 10: Bass Drum C1 (36), Snare Drum D1 (38), Closed Hi-Hat "
     "F#1 (42)."),
    (H + "__Roland", "TR-808 - CHD Kit", GM, ("BD", "SD", "CH"),
     "TR-808 with a CHD MIDI retrofit. " + GM_NOTE),
    (H + "__Roland", "TR-808 - Kenton Kit", GM, ("BD", "SD", "CH"),
     "TR-808 with a Kenton MIDI retrofit. " + GM_NOTE),
    (H + "__Roland", "TR-8S", GM, ("BD", "SD", "CH"),
     "TR-8S default map on channel 10: BD C1 (36), SD D1 (38), CH F#1 (42)."),
    (H + "__Roland", "TR-909", GM, ("BD", "SD", "CH"),
     "TR-909 default map on channel 10: Bass Drum C1 (36), Snare Drum D1 (38), Closed Hi-Hat "
     "F#1 (42)."),
    (H + "__Roland", "V-Drums TD-27", GM, ("KICK", "SNARE", "HH"),
     "TD-27 default note map on channel 10: kick C1 (36), snare head D1 (38), hi-hat closed "
     "bow F#1 (42)."),
    (H + "__Roland", "V-Drums TD-50X", GM, ("KICK", "SNARE", "HH"),
     "TD-50X default note map on channel 10: kick C1 (36), snare head D1 (38), hi-hat closed "
     "bow F#1 (42)."),
    (H + "__Roland", "V-Drums V71", GM, ("KICK", "SNARE", "HH"),
     "V71 default note map on channel 10: kick C1 (36), snare head D1 (38), hi-hat closed "
     "bow F#1 (42)."),
    (H + "__Roland", "V-Drums VAD103", GM, ("KICK", "SNARE", "HH"),
     "VAD103 default note map on channel 10: kick C1 (36), snare head D1 (38), hi-hat closed "
     "bow F#1 (42)."),
    (H + "__Roland", "V-Drums VAD706", GM, ("KICK", "SNARE", "HH"),
     "VAD706 default note map on channel 10: kick C1 (36), snare head D1 (38), hi-hat closed "
     "bow F#1 (42)."),
    (H + "__Yamaha", "DTX10", GM, ("KICK", "SNARE", "HH"),
     "DTX10 in its General MIDI note layout on channel 10: kick C1 (36), snare D1 (38), "
     "hi-hat closed F#1 (42)."),
    (H + "__Yamaha", "DTX502", GM, ("KICK", "SNARE", "HH"),
     "DTX502 in its General MIDI note layout on channel 10: kick C1 (36), snare D1 (38), "
     "hi-hat closed F#1 (42)."),
    (H + "__Yamaha", "DTX6", GM, ("KICK", "SNARE", "HH"),
     "DTX6 in its General MIDI note layout on channel 10: kick C1 (36), snare D1 (38), hi-hat "
     "closed F#1 (42)."),
    (S, "Audio Damage Axon 2", GM, ("VOICE1", "VOICE2", "VOICE3"),
     "Axon 2. " + GM_NOTE),
    (S, "Baby Audio Tekno ApocalypTEK Kit", GM, KIT_NAMES,
     "Tekno with the ApocalypTEK kit. " + GM_NOTE),
    (S, "Baby Audio Tekno", GM, KIT_NAMES, "Tekno with its default kit. " + GM_NOTE),
    (S, "Decomposer Sitala", GM, KIT_NAMES, "Sitala. " + GM_NOTE),
    (S, "Ephemere Clicking Kit", GM, ("CLICK1", "CLICK2", "CLICK3"),
     "The Clicking kit. " + GM_NOTE),
    (S, "Ephemere Glitch Kit", GM, ("GLTCH1", "GLTCH2", "GLTCH3"),
     "The Glitch kit. " + GM_NOTE),
    (S, "FXpansion BFD3", GM, ("KICK", "SNARE", "HH"),
     "BFD3 with its General MIDI key map: kick C1 (36), snare D1 (38), hi-hat closed F#1 "
     "(42)."),
    (S, "GetGood Drums Modern & Massive", GM, ("KICK", "SNARE", "HH"),
     "Modern & Massive. " + GM_NOTE),
    (S, "IK Multimedia MODO Drum", GM, ("KICK", "SNARE", "HH"),
     "MODO Drum with its General MIDI map: kick C1 (36), snare D1 (38), hi-hat closed F#1 "
     "(42)."),
    (S, "Klevgrand OneShot Bread and Butter Kit", GM, KIT_NAMES,
     "OneShot with the Bread and Butter kit. " + GM_NOTE),
    (S, "Klevgrand OneShot", GM, KIT_NAMES, "OneShot with its default kit. " + GM_NOTE),
    (S, "Koala Sampler", GM, ("PAD1", "PAD3", "PAD7"), "Koala Sampler pads. " + GM_NOTE),
    (S, "MT Power Drum Kit", GM, ("KICK", "SNARE", "HH"),
     "MT Power Drum Kit with its General MIDI map: kick C1 (36), snare D1 (38), hi-hat closed "
     "F#1 (42)."),
    (S, "Modalics Beat Scholar", GM, KIT_NAMES, "Beat Scholar. " + GM_NOTE),
    (S, "Steven Slate SSD 5.5", GM, ("KICK", "SNARE", "HH"),
     "SSD 5.5 with its General MIDI map: kick C1 (36), snare D1 (38), hi-hat closed F#1 "
     "(42)."),
    (S, "Ugritone Drums", GM, ("KICK", "SNARE", "HH"), "Ugritone. " + GM_NOTE),
    (S, "Unfiltered Audio Battalion", GM, KIT_NAMES, "Battalion. " + GM_NOTE),
] + [ableton(n) for n in (
    "505 Kit", "606 Kit", "707 Kit", "808 Kit", "909 Kit", "Bonzo Kit", "C78 Kit", "Candler Kit",
    "Carbon Kit", "Cardboard Kit", "Cashon Kit", "Castle Kit", "Chekov Kit", "Count in Kit",
    "D55 Essence Kit", "DS Drum Rack", "Disco Arcade Kit", "Dublyn Kit", "ER1 Powerhouse Kit",
    "Elektrafyde Kit", "Equinox Kit", "Exposed Kit", "Fairfax Kit", "Garage Kit", "Glas Kit",
    "Golden Era Kit", "Heritage Kit", "Hot Rod Kit", "Ichor Kit", "Ironman Kit", "Product Kit",
    "Selector Kit", "Sense 7 Kit", "So Future Kit", "Source Kit", "Swan Song Kit",
    "Takeover Kit")] + [
    (BIT, n, GM, KIT_NAMES, "Bitwig Drum Machine preset " + n.replace(" Kit", "") + ". "
     + PADS_FROM_C1) for n in (
        "808 Crunchy Kit", "ASM Kit 1", "Berlin 301-II Kit", "California Kit Hi",
        "Legend 606 Normal Kit", "YFM Kit 1")] + [
    (S + "__Korg", "M1 - ElectroKit Kit", GM, KIT_NAMES,
     "M1 (software) with the ElectroKit drum program. " + GM_LAYOUT),
    (S + "__Korg", "M1 - Kit 1", GM, KIT_NAMES,
     "M1 (software) with the Drum Kit 1 program. " + GM_LAYOUT),
    (S + "__Korg", "M1 - T1 Drums Kit", GM, KIT_NAMES,
     "M1 (software) with the T1 Drums program. " + GM_LAYOUT),
    (NI, "Battery 707 and 727 Kit", GM, KIT_NAMES,
     "Battery with the 707 and 727 kit. " + PADS_FROM_C1),
    (NI, "Battery 808 Detailed Kit", GM, KIT_NAMES,
     "Battery with the 808 Detailed kit. " + PADS_FROM_C1),
    (NI, "Battery Stadium Kit", GM, KIT_NAMES, "Battery with the Stadium kit. " + PADS_FROM_C1),
    (NI, "Battery", GM, KIT_NAMES, "Battery with a General MIDI arranged kit. " + GM_LAYOUT),
    (NI, "DrumLab", GM, ("KICK", "SNARE", "HH"), "DrumLab. " + GM_LAYOUT),
    (NI, "Studio Drummer", GM, ("KICK", "SNARE", "HH"),
     "Studio Drummer with its General MIDI compatible map. " + GM_LAYOUT),
    (S + "__Toontrack", "EZdrummer 3", GM, ("KICK", "SNARE", "HH"),
     "EZdrummer 3 with its General MIDI compatible map: kick C1 (36), snare center D1 (38), "
     "hi-hat closed tip F#1 (42)."),
    (S + "__Toontrack", "Superior Drummer 3", GM, ("KICK", "SNARE", "HH"),
     "Superior Drummer 3 with its General MIDI compatible map: kick C1 (36), snare center D1 "
     "(38), hi-hat closed tip F#1 (42)."),
] + [attack(n) for n in (
    "Attack 3 23rd Century Kit", "Attack 3 808 Kit", "Attack 3 9000 Kit", "Attack 3 909 Kit",
    "Attack 3 Acoustic Kit", "Attack 3 Ambient Kit", "Attack 3 Analog 1 Kit",
    "Attack 3 Analog 2 Kit", "Attack 3 CR-78 Kit", "Attack 3 Fat Kit", "Attack 3 Hard Kit",
    "Attack 3 SDS-5 Kit", "Attack 3 Straight Attack Kit", "Attack 3 Techno Kit",
    "Attack 3")] + [
    (S + "__XLN Audio", "Addictive Drums 2", GM, ("KICK", "SNARE", "HH"),
     "Addictive Drums 2 with its General MIDI compatible map: kick C1 (36), snare D1 (38), "
     "hi-hat closed F#1 (42)."),
    (S + "__XLN Audio", "XO", GM, KIT_NAMES,
     "XO. " + GM_NOTE),
]

# Which file form each mapping was saved in. The two older ones show the forms that still
# load: names in an InstrumentNames element ("5.0") and no names at all ("4.0").
OLD_FORMATS = {"Electribe ER-1": "4.0", "Volca Beats": "5.0"}
VERSION_2 = {"[Factory] Hardware", "[Factory] Hardware__Alesis", BIT, NI, S + "__Toontrack",
             S + "__XLN Audio", S + "__Korg"}
CHANNELS = {"MC-101": 1}
DEFAULT_NAMES = ("BD", "SN", "HH")
NOTE_NAMES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]


def note_name(note):
    return "%s%d" % (NOTE_NAMES[note % 12], note // 12 - 2)


def timestamp(index):
    """A fixed local save time per file (spread over one afternoon), written with its offset."""
    seconds = 14 * 3600 + 7 * 60 + index * 53
    h, rest = divmod(seconds, 3600)
    m, s = divmod(rest, 60)
    millis = (index * 137) % 1000
    return "2024-05-%02dT%02d:%02d:%02d.%03d+02:00" % (14 + index % 10, h, m, s, millis)


class Mapping:
    def __init__(self, index, folder, name, notes, names, description):
        self.folder = folder
        self.name = name
        self.notes = notes
        self.names = names
        self.description = description
        self.channel = CHANNELS.get(name, 10)
        self.index = index
        if name in OLD_FORMATS:
            self.version = OLD_FORMATS[name]
        elif folder in VERSION_2:
            self.version = "2.0"
        else:
            self.version = "1.0"

    def source_name(self):
        return self.folder + "__" + self.name + ".xml"

    def check(self):
        where = "kit mapping " + self.source_name()
        for note in self.notes:
            if not 0 <= note <= 127:
                fail(where + ": note out of range")
        for n in self.names:
            if not 1 <= len(n) <= 6:
                fail(where + ": instrument name %r is not 1 to 6 characters" % n)
        if len(self.description) > 1000:
            fail(where + ": description longer than 1000 characters")

    def xml(self):
        if self.name in OLD_FORMATS:
            attributes = [("version", self.version)]
        else:
            attributes = [("presetVersion", self.version)]
        attributes += [("timestamp", timestamp(self.index)), ("author", AUTHOR)]
        children = [Element("Description", text=self.description)]
        if self.version == "5.0":
            children.append(Element("InstrumentNames", [("ch0", self.names[0]),
                                                        ("ch1", self.names[1]),
                                                        ("ch2", self.names[2])]))
        elif self.version != "4.0":
            for v, n, default in zip(VOICES, self.names, DEFAULT_NAMES):
                if n != default:
                    children.append(Element("kit1_%s_name" % v, [("value", n)]))
        children.append(Element("MIDI_Channel", [("value", str(self.channel))]))
        for v, note in zip(VOICES, self.notes):
            children.append(Element("kit1_%s_note" % v, [("value", note_name(note))]))
        return document(Element("KitMapping", attributes, children))


def all_mappings():
    return [Mapping(i, *row) for i, row in enumerate(MAPPINGS)]


# --------------------------------------------------------------------------------------------
# Themes. Colours in the order of THEME_ELEMENTS.

THEME_ELEMENTS = ("Background", "Fill", "Border", "TextPrimary", "TextHeader", "TextInactive",
                  "Accent", "BD", "SN", "HH", "BD_Acc", "SN_Acc", "HH_Acc")

# The two built-in themes, exactly as the program expects them.
BUILT_IN_THEMES = [
    ("Dark (built-in)", "Built-in default scheme.",
     "101010 313135 595e5f ffffff b0b0b0 888888 9b74f6 ff4757 5f9fec feca57 ff6b9d 1dd1a1 ff9f43"),
    ("Light (built-in)", "Built-in pale scheme.",
     "f0f0f0 cacaca a0a5a6 1a1a1a 888888 999999 7b52d9 e03040 3d7fd4 c39a1d e04878 15a67e e07d20"),
]

THEMES = [
    ("60s (D)", "Psychedelic orange and teal on deep brown.",
     "1e140c 3a2a1c 6b5338 fff3e0 e0b888 b09070 ff8c1a e8452c 2bb5a8 f2c230 ff6f61 4fd8c8 ffd966"),
    ("70s (D)", "Mustard, rust and avocado on dark walnut.",
     "1c1610 382c20 665440 f8ecd8 d8b888 a89070 e0a030 c8502a 8aa040 e8c050 e07050 b0c860 f0d880"),
    ("80s (D)", "Neon magenta and cyan on midnight blue.",
     "0d0b1e 231f45 4a4380 ffffff c8b8ff 9088c8 ff2fd0 ff3f7f 2fe0ff ffe04f ff7fb0 7ff0ff fff08f"),
    ("Acid (D)", "Acid green on black, for late nights.",
     "0a0c08 1e2418 3e4a30 f4ffe8 b8d890 88a070 b6ff00 ff4040 40c8ff e8ff40 ff8080 80e0ff f4ff90"),
    ("Agile (D)", "Calm blue-grey with a fresh green accent.",
     "14181c 262d34 48545e f2f6f8 aab8c2 84929c 36c98e f0605a 4aa3df f0c04a f58c86 74c4ec f5d680"),
    ("Alert (D)", "High-alert red and amber on charcoal.",
     "121010 2c2424 584848 ffffff d0b0a8 a08c88 ff3b30 ff453a 64a8ff ffcc00 ff8a80 90c4ff ffe066"),
    ("Blush (D)", "Soft rose and lilac on a dark plum ground.",
     "1c1218 352630 624a58 fff0f6 e0b0c8 b08ca0 f58fb8 ff6b8b 9f8cf0 f0c080 ffa0b8 c0b0ff f8d8a8"),
    ("Calc (D)", "An old pocket calculator: green digits on grey.",
     "1a1c1a 2e322e 545a54 d8ffd8 a0c8a0 80a080 7fe07f e06050 60b0e0 e0d060 f09080 90d0f0 f0e090"),
    ("Coral (L)", "Warm coral on a pale sand background.",
     "fbf4ee e8d8cc b8a090 2a1a14 7a5a4c 8a6e62 d9534f c8382e 2f7fb5 a87a10 d85a70 1a8a6e c86a1a"),
    ("Cubic (D)", "Cool cubes of cyan and violet on slate.",
     "101418 22303a 40586a eef8ff a8c8dc 80a0b4 40c0f0 f05a78 6a8cff f0c050 ff8aa0 a0b4ff ffd890"),
    ("Cyan (D)", "Cyan everywhere, on nearly black.",
     "081214 14282c 2c5058 e8fcff 9ed4dc 78aab2 00d8e8 ff5a6a 2ea8ff ffd24a ff8c98 7ccaff ffe28a"),
    ("Fairground (L)", "Candy colours on white, like a funfair.",
     "fdfaf4 eadfd0 b8a898 241a30 6a5478 7a6888 d63a8a d02a3a 2a6ad0 b07800 e0508a 0e8a70 d06a10"),
    ("Golden (D)", "Gold on deep black, a little luxury.",
     "0e0c08 262018 524630 fff8e4 d8c08a a8966c e8b84a e85a3a 5a9ae0 f0d070 f08a60 8ab8f0 f8e4a0"),
    ("Heat (D)", "Glowing red and orange, like embers.",
     "160c0a 301a16 60382e fff2ec e8b4a0 b88c7c ff6a2a ff3a2a ff9a3a ffd23a ff7a6a ffba7a ffe48a"),
    ("Hytrast (D)", "Maximum contrast: white and yellow on black.",
     "000000 1a1a1a 5a5a5a ffffff e0e0e0 b0b0b0 ffe600 ff4a4a 4ab4ff ffe600 ff8a8a 8ad4ff fff08a"),
    ("Lime (D)", "Zesty lime on dark olive.",
     "10140a 222c16 44562c f4ffe4 c0d89a 94a878 a8e63a f0604a 4aa8e0 e8d83a f8907a 8ac8f0 f0e88a"),
    ("Linen (L)", "Ink on linen: quiet and easy on the eyes.",
     "f6f1e8 e2d9ca b4a894 2a251e 6e6252 7e7262 8a5a2a b23a2a 3a6a9a 8a7010 c05a4a 2a7a5a a8601a"),
    ("Manifesto (D)", "Bold red and black, poster style.",
     "0c0c0c 242020 504444 ffffff d8c8c4 a89894 e8262a ff3a3a f0f0f0 f0c020 ff7a7a b8b8b8 f8dc70"),
    ("Matrix (D)", "Falling green code on black.",
     "000800 0a1c0a 1e4a1e ccffcc 70d070 58a858 00ff41 80ff80 00c030 b0ff60 c0ffc0 60e080 e0ffa0"),
    ("Mint (D)", "Fresh mint on dark green-grey.",
     "0e1614 1e2c28 3e5a52 eefff8 a8d8c8 80aca0 3ef0b0 f0707a 5ab0f0 f0d060 f8a0a8 90d0f8 f8e498"),
    ("Nebula (D)", "Deep-space purples and pinks.",
     "0c0818 1e1636 40306a f4eeff c4b4f0 9888c4 b070ff ff5aa0 6a9aff ffc86a ff8ac0 9ab8ff ffe0a0"),
    ("Ocean (L)", "Sea blues on a pale sky background.",
     "eef6fa d4e6ee a0bccb 0e2a3a 3e6478 50788a 0a7ab0 c83a4a 1a6ac0 9a7a00 d05a6a 0a8a8a c07010"),
    ("Slate (D)", "Neutral slate greys with a steel-blue accent.",
     "16181b 2a2e33 50565e eef0f2 b0b6bc 8a9096 6a9ad0 e8606a 5a9ae0 e0c060 f08a90 8ab8f0 f0d890"),
    ("Slate (L)", "Light slate greys with a steel-blue accent.",
     "eceef0 d4d8dc a0a8b0 1a1e22 5a6068 6a7078 3a6aa0 c03a44 2a64b0 8a6e10 c85a64 1a7a7a b0601a"),
    ("Steel (D)", "Brushed steel and cold blue light.",
     "121416 262a2e 4e555c e8eef2 aab4bc 86909a 4aa8e8 e85a5a 6aa8f0 e8c45a f08a8a 9ac8f8 f0d88a"),
    ("Studio (D)", "Studio desk: dark grey with warm VU amber.",
     "141414 2a2a2a 505050 f0f0f0 b4b4b4 8c8c8c ffb020 ff5a4a 4aa0f0 ffd040 ff8a7a 8ac0f8 ffe08a"),
    ("Techno B (D)", "Berlin basement: black, concrete and one red light.",
     "080808 1c1c1c 404040 e8e8e8 a8a8a8 848484 ff2a2a ff2a2a d0d0d0 8a8a8a ff7a7a f0f0f0 b4b4b4"),
    ("Topaz (L)", "Golden topaz on warm ivory.",
     "fbf6ea e8dcc0 b8a478 2a2010 6e5a30 7e6a40 b0700a c0402a 3a6aa0 9a6a00 c86a3a 2a8a6a b8801a"),
    ("Tristick (D)", "Three voices, three bright sticks on graphite.",
     "101012 24242a 4a4a56 f4f4f8 b4b4c4 8c8c9c f0f040 ff4a5a 4ad0ff b0ff4a ff8a96 8ae4ff d0ff8a"),
    ("Turquoise (L)", "Turquoise and coral on white.",
     "f4fbfa d6ecea a0c4c0 102a28 3e6662 4e7672 0a8a80 d0403a 2a6ab0 a07000 d86a5a 0a7a6a c0701a"),
    ("VS (D)", "A familiar code-editor look: blue accents on grey-black.",
     "1e1e1e 2d2d30 4a4a50 f0f0f0 b4b4b4 8e8e8e 3c9cf0 f44c5c 569cd6 dcdc8a f88a96 4ec9b0 ce9178"),
    ("Voltage (D)", "Electric yellow and blue on dark navy.",
     "0a0e18 182236 34466a f0f6ff b0c0e0 8898bc ffe030 ff5050 3a9aff ffe030 ff9090 8ac0ff fff0a0"),
    ("Wood (D)", "Warm wood tones, like an old drum shell.",
     "1a120c 33241a 5e4430 fbefe0 dcbc98 ac9274 d8923a d85a3a 6aa0c8 e0c070 e88a6a 9ac4e0 f0dca0"),
    ("Zinc (D)", "Cool zinc grey, restrained and clean.",
     "18191a 2c2e30 54585c f2f3f4 b4b8bc 8e9296 a0b4c8 e86a6a 7aa8d8 d8c07a f09a9a a8c8e8 e8d8a8"),
]


def luminance(hex_colour):
    def channel(c):
        c /= 255.0
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4

    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (0, 2, 4))
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


# The built-in light theme is fixed by the program's defaults; its inactive text (999999 on
# f0f0f0, 2.5:1) is below the bar that every other theme meets.
CONTRAST_EXEMPT = {"Light (built-in)"}


class Theme:
    def __init__(self, name, description, colours):
        self.name = name
        self.description = description
        self.colours = dict(zip(THEME_ELEMENTS, colours.split()))
        if len(self.colours) != len(THEME_ELEMENTS):
            fail("theme %s: needs %d colours" % (name, len(THEME_ELEMENTS)))

    def source_name(self):
        return self.name + ".xml"

    def check(self):
        for element, value in self.colours.items():
            if not re.fullmatch(r"[0-9a-f]{6}", value):
                fail("theme %s: %s is not six hex digits" % (self.name, element))
        if self.name in CONTRAST_EXEMPT:
            return
        background = self.colours["Background"]
        for element, minimum in (("TextPrimary", 4.5), ("TextHeader", 3.0),
                                 ("TextInactive", 3.0)):
            ratio = contrast(self.colours[element], background)
            if ratio < minimum:
                fail("theme %s: %s on Background is %.2f:1, below %.1f:1"
                     % (self.name, element, ratio, minimum))

    def xml(self):
        attributes = [("version", "1")]
        if self.name not in CONTRAST_EXEMPT and "(built-in)" not in self.name:
            attributes.append(("author", AUTHOR))
        children = [Element("Description", text=self.description)]
        children += [Element(e, [("color", self.colours[e])]) for e in THEME_ELEMENTS]
        return document(Element("CorvaneZeltTheme", attributes, children))


def all_themes():
    rows = BUILT_IN_THEMES + THEMES
    return sorted((Theme(*row) for row in rows), key=lambda t: t.name)


# --------------------------------------------------------------------------------------------
# The font scheme.

FONT_SCHEME_SIZE = 2657
FONT_ROWS = [("fontTitle", "24.0"), ("fontBody", "16.0"), ("fontParameterName", "14.0"),
             ("fontParameterValue", "24.0"), ("fontButton", "16.0")]
FONT_COMMENT = [
    "Font scheme of the editor and its overlays.",
    "",
    "Each Font row names one text category and gives its size in points at the",
    "design width of 1050 pixels, and its weight: Thin, Regular or Black (any other",
    "word reads as Regular). The editor scales every size with its width and never",
    "goes below 11 points. A row with a size of 0 keeps the built-in size but still",
    "sets the weight; a later row for the same category replaces an earlier one.",
    "",
    "  fontTitle           overlay titles and the inline name editors",
    "  fontBody            rows, labels, lists and texts of the overlays, the",
    "                      tutorial title and the preset name in the preset bar",
    "  fontParameterName   headers and labels of the main panel, tutorial text",
    "  fontParameterValue  reserved for parameter values",
    "  fontButton          reserved for buttons",
    "",
    "Typefaces: three weights of Lato are compiled in. Thin suits large titles",
    "only; below about 16 points its strokes get too faint to read on many",
    "screens, so keep the small categories at Regular. Black is meant for short",
    "words such as headers and buttons, not for running text.",
    "",
    "Tuning: the sizes were chosen so that the longest header of the main panel",
    "(LINEAR DRUMMING) fits its three columns and the tutorial text shows about",
    "five lines in its box at the default window size of 1050 by 467 pixels.",
    "When you raise fontParameterName, check the headers of the main panel at",
    "the smallest window size, where the floor of 11 points takes over; when you",
    "raise fontBody, check the rows of the browser and the settings, which have",
    "a fixed number of rows per column. The title size, fontTitle, can grow more.",
    "",
    "",
    "The file is compiled into the program; a change takes effect with the next",
    "build. Nothing in the program ever reads this comment.",
]


def font_scheme_table():
    """Lines showing what the sizes become at a few editor widths."""
    widths = (667, 800, 1050, 1400, 2000)
    lines = ["  Resulting heights in points at a few editor widths:", "",
             "  %-20s" % "width" + "".join("%8d" % w for w in widths)]
    for name, size in FONT_ROWS:
        heights = [max(11.0, float(size) * w / 1050.0) for w in widths]
        lines.append("  %-20s" % name + "".join("%8.1f" % h for h in heights))
    return lines


def font_scheme():
    head = '<?xml version="1.0" encoding="UTF-8"?>' + CRLF + CRLF
    rows = "".join('  <Font name="%s" size="%s" weight="Regular"/>%s' % (name, size, CRLF)
                   for name, size in FONT_ROWS)
    body = "<FontScheme>" + CRLF + rows + "</FontScheme>" + CRLF
    lines = [("  " + line) if line else "" for line in FONT_COMMENT] + [""] + font_scheme_table()
    text = head + "<!--" + CRLF + CRLF.join(lines) + CRLF + "-->" + CRLF + CRLF + body
    if len(text.encode("utf-8")) != FONT_SCHEME_SIZE:
        fail("font scheme is %d bytes, not %d" % (len(text.encode("utf-8")), FONT_SCHEME_SIZE))
    return text


# --------------------------------------------------------------------------------------------


def write_set(folder, items):
    os.makedirs(folder, exist_ok=True)
    wanted = {item.source_name() for item in items}
    if len(wanted) != len(items):
        fail("two files of %s share a name" % folder)
    for name in os.listdir(folder):
        if name.endswith(".xml") and name not in wanted:
            os.remove(os.path.join(folder, name))
    for item in items:
        with open(os.path.join(folder, item.source_name()), "wb") as f:
            f.write(item.xml().encode("utf-8"))


def check_presets(presets):
    counts = {}
    for p in presets:
        p.check()
        counts[p.folder] = counts.get(p.folder, 0) + 1
    expected = {"": 1, F_COMPLEX: 81, F_EUCLID: 77, F_SIMPLE: 17, F_TUTORIAL: 23}
    if counts != expected:
        fail("preset counts %r" % counts)
    if sum(p.full_edition for p in presets) != 181:
        fail("181 presets must be full-edition files")
    seen = {}
    for p in presets:
        key = (p.folder, p.signature())
        if key in seen:
            fail("presets %r and %r are identical" % (seen[key], p.name))
        seen[key] = p.name
    init = presets[0]
    if any(init.values[q.id] != q.default for q in PARAMS) or init.chaos_type != "ZELT":
        fail("[Factory] Init must hold the defaults")


def check_mappings(mappings):
    for m in mappings:
        m.check()
    versions = [m.version for m in mappings]
    expected = {"1.0": 86, "2.0": 26, "4.0": 1, "5.0": 1}
    if {v: versions.count(v) for v in set(versions)} != expected or len(mappings) != 114:
        fail("kit-mapping versions %r" % {v: versions.count(v) for v in set(versions)})
    if sum(m.channel != 10 for m in mappings) != 1:
        fail("exactly one kit mapping leaves channel 10")


def main():
    presets = all_presets()
    check_presets(presets)
    mappings = all_mappings()
    check_mappings(mappings)
    themes = all_themes()
    for t in themes:
        t.check()
    if len(themes) != 36:
        fail("%d themes" % len(themes))
    scheme = font_scheme()

    write_set(os.path.join(CONTENT, "presets"), presets)
    write_set(os.path.join(CONTENT, "kit-mappings"), mappings)
    write_set(os.path.join(CONTENT, "themes"), themes)
    with open(os.path.join(CONTENT, "font-sizes"), "wb") as f:
        f.write(scheme.encode("utf-8"))
    print("wrote %d presets, %d kit mappings, %d themes and the font scheme"
          % (len(presets), len(mappings), len(themes)))


if __name__ == "__main__":
    main()
