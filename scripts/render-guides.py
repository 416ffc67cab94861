#!/usr/bin/python3
"""Renders the English guides into the PDFs the settings menu opens:

    docs/guides/K27 Vorex User Guide-EN.pdf     the user guide, print version
    docs/guides/K27 Vorex User Guide-EN_D.pdf   the same text on a dark page
    docs/guides/K27 Vorex Preset Guide-EN.pdf   the preset guide

The sources are docs/guides/*.html with the stylesheets beside them. Every
parameter name, range and default they show is asked of the plug-in itself
(tools/guide, built here), so the guides cannot drift from the code; a
parameter that no section of the user guide describes stops the rendering.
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


def read_facts(build_dir):
    """Builds the facts tool in the build tree and returns what it prints."""
    if not (build_dir / "CMakeCache.txt").exists():
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build_dir), "-DCMAKE_BUILD_TYPE=Release"], check=True)
    subprocess.run(["cmake", "--build", str(build_dir), "--target", "vorex_guide_facts"], check=True)
    tool = build_dir / "tools" / "vorex_guide_facts"
    out = subprocess.run([str(tool), "json"], check=True, capture_output=True, text=True).stdout
    return json.loads(out)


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
    def range_text(p):
        if p["positions"]:
            texts = [q["text"] for q in p["positions"] if q["text"]]
            return " · ".join(texts) if texts else "—"
        return f'{p["minText"]} to {p["maxText"]}'

    @staticmethod
    def default_text(p):
        return p["defaultText"] or "—"


def e(text):
    return html.escape(str(text), quote=True)


def attributes(text):
    return dict(re.findall(r'(\w+)="([^"]*)"', text))


def expand_controls(block, params):
    """A <controls> block: one table row per <control>, name, range and
    default from the plug-in, the description from the source."""
    rows = []
    for attrs, body in re.findall(r"<control\b([^>]*)>(.*?)</control>", block, re.S):
        a = attributes(attrs)
        ids = a.get("id", "").split()
        label = a.get("label", "")

        if ids:
            ps = [params.get(pid) for pid in ids]
            names = " / ".join(e(p["name"]) for p in ps)
            ranges = sorted({Parameters.range_text(p) for p in ps})
            defaults = sorted({Parameters.default_text(p) for p in ps})
            if len(ranges) > 1 or len(defaults) > 1:
                fail(f"the parameters {ids} share a row but not their range and default")
            range_cell, default_cell = e(ranges[0]), e(defaults[0])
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


def expand(source, facts, params):
    text = re.sub(r"<!--.*?-->", "", source, flags=re.S)

    text = re.sub(r"<controls>(.*?)</controls>", lambda m: expand_controls(m.group(1), params), text, flags=re.S)
    text = text.replace("<parameter-table></parameter-table>", parameter_table(params))
    text = text.replace("<latency-table></latency-table>", latency_table(facts))
    text = text.replace("{{version}}", e(facts["version"]))
    text = text.replace("{{count}}", str(len(params.list)))

    def field(m):
        what, pid = m.group(1), m.group(2)
        p = params.get(pid)
        return e({"name": p["name"], "default": Parameters.default_text(p), "range": Parameters.range_text(p),
                  "min": p["minText"], "max": p["maxText"]}[what])

    text = re.sub(r"\{\{(name|default|range|min|max):([\w]+)\}\}", field, text)

    left = re.findall(r"\{\{[^}]*\}\}|<control\b|<controls>", text)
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

    facts = read_facts(Path(args.build_dir).resolve())

    for source, stylesheets, theme, output in OUTPUTS:
        params = Parameters(facts)
        text = expand((GUIDES / source).read_text(encoding="utf-8"), facts, params)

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
