#!/usr/bin/python3
"""Renders the English guides into the PDFs the settings menu opens:

    docs/guides/K27 Vorex User Guide-EN.pdf     the user guide, print version
    docs/guides/K27 Vorex User Guide-EN_D.pdf   the same text on a dark page
    docs/guides/K27 Vorex Preset Guide-EN.pdf   the preset guide

The sources are docs/guides/*.html with the stylesheets beside them. Every
parameter name, range and default they show, and every figure they state
(levels, gain reduction, times, latency), is asked of the plug-in itself
(tools/guide, built here), so the guides cannot drift from the code; a
parameter that no section of the user guide describes, a figure the tool
does not know, a meter figure stated in another mode than it was read in,
a figure stated without the settings it was measured at, a figure of a
steady sine that depends on where its window lies, a recipe that names a
control doing nothing at its settings, or text colour too faint to read on
paper stops the rendering. The facts the PDFs were rendered from are kept beside them as
docs/guides/guide-facts.json; a test checks that the tool still prints
exactly that, so a change to the plug-in that moves a figure fails until
the guides are rendered again.
The pictures are the editor screenshots of docs/screenshots, cropped here.

Needs Debian's weasyprint and the Open Sans font, and a configured build tree:

    apt-get install weasyprint fonts-open-sans
    scripts/render-guides.py [--build-dir build]

The PDFs are committed; building the plug-in needs none of this.
"""

import argparse
import html
import io
import json
import os
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
GUIDES = ROOT / "docs" / "guides"
SHOTS = ROOT / "docs" / "screenshots"
FACTS = GUIDES / "guide-facts.json"

# source, stylesheets, screenshot theme, output
OUTPUTS = [
    ("user-guide.html", ["guide.css"], "bright", "K27 Vorex User Guide-EN.pdf"),
    ("user-guide.html", ["guide.css", "guide-dark.css"], "dark", "K27 Vorex User Guide-EN_D.pdf"),
    ("preset-guide.html", ["guide.css"], "bright", "K27 Vorex Preset Guide-EN.pdf"),
]

# The pictures a source names as src="shot:NAME": a screenshot of the
# version's theme, whole or a part of it (left, top, right, bottom in the
# 2334 x 692 pixels of the editor screenshots).
SHOTS_USED = {
    "window": ("editor", None),
    "topbar-left": ("editor", (0, 0, 832, 50)),
    "topbar-middle": ("editor", (828, 0, 1496, 50)),
    "topbar-right": ("editor", (1490, 0, 2334, 50)),
    "presetbar": ("editor", (836, 0, 1484, 50)),
    "compressor": ("editor", (0, 46, 832, 692)),
    "centre": ("editor", (828, 46, 1494, 692)),
    "right": ("editor", (1490, 46, 2334, 692)),
    "meters": ("meters", None),
}


def fail(message):
    sys.exit("render-guides: " + message)


# The colours the diagrams take in each version, named in the sources as
# {{colour:NAME}}. The stylesheets do not reach inside a drawing, so the
# dark version's colours are chosen here.
PALETTES = {
    "bright": {"page": "#ffffff", "note": "#595d64", "line": "#8a8f96", "pill": "#d3ead9", "pill-text": "#1d4a2d",
               "ms-pill": "#d7e6f2", "ms-pill-text": "#1f3f5a"},
    "dark": {"page": "#17181b", "note": "#a3a8af", "line": "#8a8f96", "pill": "#d3ead9", "pill-text": "#1d4a2d",
             "ms-pill": "#d7e6f2", "ms-pill-text": "#1f3f5a"},
}

# Text must stand out from what lies under it by at least this contrast
# ratio (the usual threshold for body text), on paper and on screen.
MINIMUM_CONTRAST = 4.5


def luminance(colour):
    """Relative luminance of #rrggbb."""
    channels = [int(colour[i:i + 2], 16) / 255 for i in (1, 3, 5)]
    linear = [c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4 for c in channels]
    return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def stylesheet_colours(paths):
    """The custom properties and the @page margin text colours of the
    stylesheets, later sheets overriding earlier ones."""
    values = {}
    for path in paths:
        text = re.sub(r"/\*.*?\*/", "", path.read_text(encoding="utf-8"), flags=re.S)
        values.update(dict(re.findall(r"--([\w-]+):\s*(#[0-9a-fA-F]{6})", text)))
        page = re.search(r"@page\s*\{(.*?)\n\}", text, re.S)
        if page:
            for box, colour in re.findall(r"@([\w-]+)\s*\{[^}]*?color:\s*(#[0-9a-fA-F]{6})", page.group(1)):
                values["margin " + box] = colour
            background = re.search(r"^\s*background:\s*(#[0-9a-fA-F]{6})", page.group(1), re.M)
            if background:
                values["page"] = background.group(1)
    return values


def check_contrast(stylesheets, theme):
    """Fails when a text colour of a version is too faint on its page: the
    text colours of the stylesheets and of the diagrams' notes and labels."""
    colours = stylesheet_colours(stylesheets)
    page = colours.get("page", "#ffffff")
    palette = PALETTES[theme]
    pairs = [(name, colours[name], page) for name in ("ink", "soft", "accent-text") if name in colours]
    pairs += [(name, colour, page) for name, colour in colours.items() if name.startswith("margin ")]
    pairs += [("diagram note", palette["note"], palette["page"]), ("diagram pill", palette["pill-text"], palette["pill"]),
              ("diagram M/S pill", palette["ms-pill-text"], palette["ms-pill"])]
    for name, foreground, background in pairs:
        ratio = contrast(foreground, background)
        if ratio < MINIMUM_CONTRAST:
            fail(f"{theme}: {name} text {foreground} on {background} has a contrast of {ratio:.2f}, "
                 f"below {MINIMUM_CONTRAST}")


def read_facts(build_dir):
    """Builds the facts tool in the build tree and returns what it prints."""
    if not (build_dir / "CMakeCache.txt").exists():
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build_dir), "-DCMAKE_BUILD_TYPE=Release"], check=True)
    subprocess.run(["cmake", "--build", str(build_dir), "--target", "vorex_guide_facts"], check=True)
    tool = build_dir / "tools" / "vorex_guide_facts"
    # With the sources, the tool also refuses a meter figure stated in another
    # mode than it was measured in. Its processors open windows: without a
    # display, give it a virtual one.
    command = [str(tool), "json", "--guides", str(GUIDES)]
    if not os.environ.get("DISPLAY"):
        command = ["xvfb-run", "-a"] + command
    run = subprocess.run(command, capture_output=True)
    if run.returncode != 0:
        fail("the facts tool stopped:\n" + run.stderr.decode("utf-8", "replace"))
    out = run.stdout
    # Kept byte for byte as printed: the test compares the tool's output with it.
    FACTS.write_bytes(out)
    return json.loads(out.decode("utf-8"))


# Pictures wider than this are scaled down: a page-wide picture then still
# prints at more than 200 dpi. The textured panels compress far better as
# JPEG than as PNG; full colour resolution keeps the printed labels sharp.
MAX_PICTURE_WIDTH = 1600


def picture_bytes(image):
    from PIL import Image

    image = image.convert("RGB")
    if image.width > MAX_PICTURE_WIDTH:
        height = round(image.height * MAX_PICTURE_WIDTH / image.width)
        image = image.resize((MAX_PICTURE_WIDTH, height), Image.LANCZOS)
    out = io.BytesIO()
    image.save(out, format="JPEG", quality=90, subsampling=0, optimize=True)
    return out.getvalue()


def screenshot(path):
    from PIL import Image

    if not path.is_file():
        fail(f"missing screenshot {path}")
    with Image.open(path) as image:
        image.load()
        return image


def pictures(theme):
    """The pictures of one theme as JPEG bytes, by name."""
    result = {}
    for name, (file, box) in SHOTS_USED.items():
        image = screenshot(SHOTS / f"{file}-{theme}.png")
        result[name] = picture_bytes(image if box is None else image.crop(box))
    return result


def fetcher(shots):
    """Serves src="shot:NAME" from `shots` and src="screenshot:FILE" from
    docs/screenshots. Pictures reach the PDF under these names rather than
    paths, so the PDFs do not depend on where the repository lies."""
    import weasyprint

    def fetch(url):
        if url.startswith("shot:"):
            name = url[len("shot:"):]
            if name not in shots:
                fail(f'unknown picture "{url}"')
            return {"string": shots[name], "mime_type": "image/jpeg"}
        if url.startswith("screenshot:"):
            return {"string": picture_bytes(screenshot(SHOTS / url[len("screenshot:"):])), "mime_type": "image/jpeg"}
        return weasyprint.default_url_fetcher(url)

    return fetch


class Parameters:
    def __init__(self, facts):
        self.list = facts["parameters"]
        self.by_id = {p["id"]: p for p in self.list}
        self.described = set()

    def get(self, pid):
        if pid not in self.by_id:
            fail(f'the guide names a parameter "{pid}" that the plug-in does not have')
        self.described.add(pid)
        return self.by_id[pid]

    @staticmethod
    def range_text(p, unit=""):
        if p["positions"]:
            texts = [q["text"] for q in p["positions"] if q["text"]]
            return " · ".join(texts) if texts else "—"
        return f'{with_unit(p["minText"], unit)} to {with_unit(p["maxText"], unit)}'

    @staticmethod
    def default_text(p):
        return p["defaultText"] or "—"


def e(text):
    return html.escape(str(text), quote=True)


def attributes(text):
    return dict(re.findall(r'(\w+)="([^"]*)"', text))


NUMBER = re.compile(r"^-?\d+(\.\d+)?$")


def with_unit(text, unit):
    """A value text as the guide prints it: a bare number gets the
    control's unit, the plug-in's "us" is written as µs and its minus as
    a true minus sign."""
    text = re.sub(r"(\d) us$", "\\1 µs", text)
    text = re.sub(r"^-(?=\d)", "\u2212", text)
    if unit and NUMBER.match(text.replace("\u2212", "-")):
        return f"{text} {unit}"
    return text


def controls_of(source):
    """Panel label of each parameter, from the user guide's <control> rows.
    A row shared by an IN and an S/C parameter names which one it is."""
    labels = {}
    for attrs in re.findall(r"<control\b([^>]*)>", source):
        a = attributes(attrs)
        ids = a.get("id", "").split()
        for pid in ids:
            label = a.get("label", "")
            if len(ids) > 1:
                label = ("S/C " if pid.startswith("sc") else "IN ") + label
            labels.setdefault(pid, (label, a.get("unit", "")))
    return labels


def expand_controls(block, params):
    """A <controls> block: one table row per <control>, name, range and
    default from the plug-in, the description from the source. unit="dB"
    puts a unit after bare numbers; note="..." follows the range."""
    rows = []
    for attrs, body in re.findall(r"<control\b([^>]*)>(.*?)</control>", block, re.S):
        a = attributes(attrs)
        ids = a.get("id", "").split()
        label = a.get("label", "")
        unit = a.get("unit", "")

        if ids:
            ps = [params.get(pid) for pid in ids]
            names = " / ".join(e(p["name"]) for p in ps)
            ranges = sorted({Parameters.range_text(p, unit) for p in ps})
            defaults = sorted({with_unit(Parameters.default_text(p), unit) for p in ps})
            if len(ranges) > 1 or len(defaults) > 1:
                fail(f"the parameters {ids} share a row but not their range and default")
            range_cell, default_cell = e(ranges[0]), e(defaults[0])
            if "note" in a:
                range_cell += f' <span class="note">({e(a["note"])})</span>'
        else:
            names = ""
            range_cell, default_cell = e(a.get("range", "—")), e(a.get("default", "—"))

        control = f'<span class="label">{e(label)}</span>' if label else ""
        if names:
            control += f'<span class="pname">{names}</span>'
        rows.append(f'<tr><td class="control">{control}</td><td class="range">{range_cell}</td>'
                    f'<td class="default">{default_cell}</td><td class="what">{body.strip()}</td></tr>')

    return ('<table class="controls"><thead><tr><th>Control</th><th>Range</th><th>Default</th>'
            '<th>What it does</th></tr></thead><tbody>' + "".join(rows) + "</tbody></table>")


def parameter_table(params):
    rows = []
    for p in params.list:
        rows.append(f'<tr><td class="num">{p["index"] + 1}</td><td class="name">{e(p["name"])}</td>'
                    f'<td class="id">{e(p["id"])}</td><td>{e(p["minText"])}</td><td>{e(p["maxText"])}</td>'
                    f'<td>{e(p["defaultText"])}</td></tr>')
    return ('<table class="parameters"><thead><tr><th>#</th><th>Name</th><th>ID</th><th>Minimum</th>'
            '<th>Maximum</th><th>Default</th></tr></thead><tbody>' + "".join(rows) + "</tbody></table>")


def latency_table(facts):
    rates = sorted({row["rate"] for row in facts["latency"]})
    types = []
    for row in facts["latency"]:
        if row["type"] not in types:
            types.append(row["type"])

    def rate_text(rate):
        return f"{rate / 1000:g} kHz"

    head = "".join(f"<th>{rate_text(r)}</th>" for r in rates)
    body = []
    for t in types:
        cells = []
        for r in rates:
            row = next(x for x in facts["latency"] if x["type"] == t and x["rate"] == r)
            ms = 1000.0 * row["samples"] / r
            cells.append(f'<td><span class="samples">{row["samples"]}</span> samples<br>'
                         f'<span class="detail">{ms:.2f} ms · {row["factor"]}×</span></td>')
        body.append(f'<tr><th class="type">{e(t)}</th>{"".join(cells)}</tr>')
    off = "".join('<td><span class="samples">0</span> samples</td>' for _ in rates)
    body.insert(0, f'<tr><th class="type">OS off</th>{off}</tr>')

    return (f'<table class="latency"><thead><tr><th></th>{head}</tr></thead><tbody>'
            + "".join(body) + "</tbody></table>")


def number_text(value, decimals):
    """A figure's number as the guide prints it, with a true minus sign."""
    text = f"{abs(value):.{decimals}f}"
    return ("\u2212" + text) if value < 0 and float(text) != 0 else text


def figure_text(facts, name, form):
    """{{fig:NAME}} the figure with its unit, {{num:NAME}} the number alone,
    {{abs:NAME}} its size without the sign (for "by 3.6 dB"),
    {{meter:NAME:MODE}} a meter reading with its unit (the facts tool checks
    MODE against the mode it was read in). A figure of silence prints as
    "silence", one at the floor of its measurement as "floor"."""
    figures = facts["figures"]
    if name not in figures:
        fail(f'the guide states a figure "{name}" that the facts tool does not measure')
    f = figures[name]
    for marker, what in (("silence", f["value"] is None), ("floor", f.get("atFloor", False))):
        if what:
            if form != "fig":
                fail(f'"{name}" is {marker}, which has no number')
            return marker
    value = abs(f["value"]) if form == "abs" else f["value"]
    text = number_text(value, f["decimals"])
    unit = f["unit"]
    if form == "num" or not unit:
        return text
    return f"{text}\u00a0{unit}"


def rate_text(rate):
    return f"{rate / 1000:g}"


def listed(items):
    return items[0] if len(items) == 1 else ", ".join(items[:-1]) + " and " + items[-1]


def hd_rates(facts):
    """The HD factor at each rate, from the latency rows: "8× at 32, 44.1 and 48 kHz, ..."."""
    groups = []
    for row in facts["latency"]:
        if row["type"] != "HD":
            continue
        if groups and groups[-1][0] == row["factor"]:
            groups[-1][1].append(rate_text(row["rate"]))
        else:
            groups.append((row["factor"], [rate_text(row["rate"])]))
    return ", ".join(f"{factor}\u00d7 at {listed(rates)}\u00a0kHz" for factor, rates in groups)


def eq_lowest(facts):
    """The lowest band-1 frequency by rate: "15 Hz up to 96 kHz, 20 Hz at 176.4 kHz, ..."."""
    groups = []
    for row in facts["eqLowest"]:
        if groups and groups[-1][0] == row["hz"]:
            groups[-1][1].append(row["rate"])
        else:
            groups.append((row["hz"], [row["rate"]]))
    parts = []
    for i, (hz, rates) in enumerate(groups):
        where = f"up to {rate_text(rates[-1])}\u00a0kHz" if i == 0 else f"at {listed([rate_text(r) for r in rates])}\u00a0kHz"
        parts.append(f"{hz}\u00a0Hz {where}")
    return ", ".join(parts)


def latency_field(facts, m):
    """{{lat:TYPE:RATE:FIELD}}: a field of the latency table, by the type's
    panel name and the rate in Hz."""
    kind, rate, field = m.group(1), float(m.group(2)), m.group(3)
    for row in facts["latency"]:
        if row["type"] == kind and row["rate"] == rate:
            if field == "ms":
                return f'{1000.0 * row["samples"] / rate:.2f}'
            return str(row[field])
    fail(f"no latency row for {kind} at {rate}")


def recipe_settings(facts, name, labels):
    """The settings of a recipe as a table, from what the tool rendered."""
    if name not in facts["recipes"]:
        fail(f'the guide names a recipe "{name}" that the facts tool does not render')
    rows = []
    for s in facts["recipes"][name]["settings"]:
        if s["id"] not in labels:
            fail(f'recipe "{name}" sets "{s["id"]}", which no control row of the user guide labels')
        label, unit = labels[s["id"]]
        text = s["text"]
        if s["id"] == "mixingrule":  # chosen in the menu, which spells it so
            text = text[:1].upper() + text[1:]
        rows.append(f'<tr><td class="control">{e(label)}</td><td>{e(with_unit(text, unit))}</td></tr>')
    return ('<table class="recipe"><thead><tr><th>Set</th><th>To</th></tr></thead><tbody>'
            + "".join(rows) + "</tbody></table>")


# How a setting reads in a sentence, where its control's label does not do:
# the words for its value text ("{}" is the text).
SETTING_WORDS = {
    "clipposbtn": "clipper {}",
    "msbtn": "M/S {}",
    "modvin": {"ON": "VINTAGE", "OFF": "MODERN"},
    "autoat": "AUTO attack {}",
    "autorl": "AUTO release {}",
}


def setting_text(s, labels):
    """One setting of the facts ({id, value, text}) as the guide writes it:
    "THRESHOLD −30 dB", "LISTEN on", "clipper OFF"."""
    if s["id"] not in labels:
        fail(f'a figure group is measured with "{s["id"]}", which no control row of the user guide labels')
    label, unit = labels[s["id"]]
    text = re.sub(r"\.0+(?=\D|$)", "", s["text"])  # 4.00:1 -> 4:1, -30.00 dB -> -30 dB
    words = SETTING_WORDS.get(s["id"])
    if isinstance(words, dict):
        return words[text]
    text = {"ON": "on", "OFF": "off"}.get(text, text) if words is None else text
    if words is not None:
        return words.format(text)
    return f"{label} {with_unit(text, unit)}"


def group_settings(facts, group, labels):
    """{{settings:GROUP}}: the settings a group of figures was measured at,
    other than the defaults, as the facts tool set them."""
    if group not in facts["settings"]:
        fail(f'the guide states the settings of "{group}", which the facts tool measured at the defaults (or does not know)')
    return listed([e(setting_text(s, labels)) for s in facts["settings"][group]])


def steady_fact(facts, key):
    """{{steady:KEY}}: where the figures of steady sines are measured."""
    if key not in facts["steadyWindows"]:
        fail(f'the guide names a steady-window fact "{key}" that the facts tool does not know')
    value = facts["steadyWindows"][key]
    return f"{value:g}"


def editor_fact(facts, key):
    """{{editor:KEY}}: what a new window starts with, or a size or scale of it."""
    if key not in facts["editor"]:
        fail(f'the guide names an editor fact "{key}" that the facts tool does not know')
    value = facts["editor"][key]
    if isinstance(value, float):
        return number_text(value, 1 if value != int(value) else 0)
    if isinstance(value, str) and value.islower():
        return value.capitalize()
    return e(str(value))


def filter_fact(facts, path):
    """{{osf:PATH}}: a setting of the oversampling filters, by a dotted path."""
    value = facts["oversamplingFilters"]
    for part in path.split("."):
        try:
            value = value[int(part)] if isinstance(value, list) else value[part]
        except (KeyError, IndexError, ValueError):
            fail(f'the guide names an oversampling filter fact "{path}" that the facts tool does not know')
    return number_text(value, 0) if isinstance(value, (int, float)) else e(str(value))


def expand(source, facts, params, theme, labels):
    text = re.sub(r"<!--.*?-->", "", source, flags=re.S)

    text = re.sub(r"<controls>(.*?)</controls>", lambda m: expand_controls(m.group(1), params), text, flags=re.S)
    text = text.replace("<parameter-table></parameter-table>", parameter_table(params))
    text = text.replace("<latency-table></latency-table>", latency_table(facts))
    text = re.sub(r'<recipe-settings name="(\w+)"></recipe-settings>',
                  lambda m: recipe_settings(facts, m.group(1), labels), text)
    text = text.replace("{{version}}", e(facts["version"]))
    text = text.replace("{{count}}", str(len(params.list)))
    text = text.replace("{{hd-rates}}", hd_rates(facts))
    text = text.replace("{{eq-lowest}}", eq_lowest(facts))
    text = text.replace("{{dc-hz}}", listed([f"{hz:g}" for hz in facts["dcBlockerHz"]]).replace(" and ", " or ") + "\u00a0Hz")

    def field(m):
        what, pid = m.group(1), m.group(2)
        p = params.get(pid)
        return e({"name": p["name"], "default": Parameters.default_text(p), "range": Parameters.range_text(p),
                  "min": p["minText"], "max": p["maxText"]}[what])

    text = re.sub(r"\{\{(name|default|range|min|max):([\w]+)\}\}", field, text)
    text = re.sub(r"\{\{(fig|num|abs):([\w.-]+)\}\}", lambda m: figure_text(facts, m.group(2), m.group(1)), text)
    text = re.sub(r"\{\{meter:([\w.-]+):[A-Z]+\}\}", lambda m: figure_text(facts, m.group(1), "fig"), text)
    text = re.sub(r"\{\{lat:([\w.]+):(\d+):(\w+)\}\}", lambda m: latency_field(facts, m), text)
    text = re.sub(r"\{\{editor:(\w+)\}\}", lambda m: editor_fact(facts, m.group(1)), text)
    text = re.sub(r"\{\{osf:([\w.]+)\}\}", lambda m: filter_fact(facts, m.group(1)), text)
    text = re.sub(r"\{\{settings:([\w.]+)\}\}", lambda m: group_settings(facts, m.group(1), labels), text)
    text = re.sub(r"\{\{steady:(\w+)\}\}", lambda m: steady_fact(facts, m.group(1)), text)
    text = re.sub(r"\{\{colour:([\w-]+)\}\}", lambda m: PALETTES[theme][m.group(1)], text)

    left = re.findall(r"\{\{[^}]*\}\}|<control\b|<controls>|<recipe-settings", text)
    if left:
        fail(f"unexpanded markup left: {left[:3]}")
    return text


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build-dir", default=str(ROOT / "build"), help="configured build tree (default: build)")
    args = parser.parse_args()

    # The fonts embedded in a PDF carry a time stamp; a fixed one makes the
    # same sources give the same bytes, so an unchanged guide is no change.
    os.environ.setdefault("SOURCE_DATE_EPOCH", "1700000000")

    try:
        import weasyprint
    except ImportError:
        fail("needs Debian's weasyprint: apt-get install weasyprint fonts-open-sans (run with /usr/bin/python3)")

    if subprocess.run(["fc-list", "Open Sans"], capture_output=True, text=True).stdout.strip() == "":
        fail("needs the Open Sans font: apt-get install fonts-open-sans")

    for _, stylesheets, theme, _ in OUTPUTS:
        check_contrast([GUIDES / s for s in stylesheets], theme)

    facts = read_facts(Path(args.build_dir).resolve())
    labels = controls_of((GUIDES / "user-guide.html").read_text(encoding="utf-8"))

    for source, stylesheets, theme, output in OUTPUTS:
        params = Parameters(facts)
        text = expand((GUIDES / source).read_text(encoding="utf-8"), facts, params, theme, labels)

        if source == "user-guide.html":
            missing = [p["id"] for p in params.list if p["id"] not in params.described]
            if missing:
                fail(f"the user guide describes no control for {missing}")

        css = [weasyprint.CSS(filename=str(GUIDES / s)) for s in stylesheets]
        html_document = weasyprint.HTML(string=text, base_url=str(GUIDES), url_fetcher=fetcher(pictures(theme)))
        document = html_document.render(stylesheets=css)
        target = GUIDES / output
        document.write_pdf(str(target))
        print(f"{target.relative_to(ROOT)}: {len(document.pages)} pages")


if __name__ == "__main__":
    main()
