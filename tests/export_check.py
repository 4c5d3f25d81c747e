"""Checks of the --json and --html exports, for export_test.sh and html_browser_test.sh.

  export_check.py schema SCHEMA FILE...       every JSON file is valid against the schema
  export_check.py sample FILE                 the sample board's numbers, counted by hand
  export_check.py html FILE [TEXT...]         strict XML parse; no script or outside resource;
                                              each TEXT stands in the page's text, escaped
  export_check.py dom FILE                    a page as the browser rendered it (--dump-dom):
                                              the charts' bars and the totals are there
"""
import json
import re
import sys
import xml.etree.ElementTree as ET

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def schema(schema_file, files):
    import jsonschema

    validator = jsonschema.Draft202012Validator(json.load(open(schema_file, encoding="utf-8")))
    for name in files:
        with open(name, encoding="utf-8") as f:
            document = json.load(f)
        for error in validator.iter_errors(document):
            failures.append(f"{name}: {'/'.join(map(str, error.path))}: {error.message}")


def sample(name):
    doc = json.load(open(name, encoding="utf-8"))
    totals = doc["totals"]
    want = {
        "sessions": 13, "duplicates": 14,
        "echomail": {"tossed": 288, "extracted": 9, "forwarded": 1176},
        "netmail": {"imported": 7, "extracted": 9, "forwarded": 0},
        "packets": {"received": 17, "received_bytes": 269746, "sent": 81, "sent_bytes": 951180,
                    "forwarded": 0, "forwarded_bytes": 0},
        "toss_rate_per_minute": 184.40, "echo_conferences": 10, "pass_thru_conferences": 2,
        "forward_nodes": 9,
    }
    check(totals == want, f"totals {totals}")
    check(doc["board"] == {"address": "1:3645/10", "log": "QP.LOG", "log_bytes": 17567},
          f"board {doc['board']}")
    check(doc["period"] == {"first_session": "1994-03-11T02:15:40",
                            "last_session": "1994-03-14T20:14:03", "more_than_31_days": False},
          f"period {doc['period']}")
    check(doc["days"] == ["1994-03-11", "1994-03-12", "1994-03-13", "1994-03-14"],
          f"days {doc['days']}")
    # TALLIX2 then TALLIX3: the regular nodes in address order, then the visiting ones.
    nodes = {n["address"]: n for n in doc["nodes"]}
    check([n["address"] for n in doc["nodes"]] ==
          ["1:3645/1", "1:3645/12", "1:3645/15", "1:3645/22", "1:3645/22.3", "1:3646/5",
           "1:3646/9", "2:255/7", "2:255/8", "1:3646/14", "2:2452/31"],
          f"node order {[n['address'] for n in doc['nodes']]}")
    hub = nodes["1:3645/1"]
    check((hub["packets_received"], hub["bytes_received"], hub["packets_sent"], hub["bytes_sent"],
           hub["report"], hub["regular"]) == (8, 243547, 8, 32770, "01", True), f"node {hub}")
    check([d["bytes_sent"] for d in nodes["1:3645/12"]["days"]] == [32752, 52670, 43045, 43835],
          "bytes sent per day to 1:3645/12")
    check(nodes["1:3645/22.3"]["report"] == "07", "the point keeps its report number 07")
    visitor = nodes["1:3646/14"]
    check((visitor["regular"], visitor["report"], visitor["packets_received"],
           visitor["bytes_received"]) == (False, None, 2, 3366), f"visitor {visitor}")
    check(sum(n["packets_received"] for n in doc["nodes"]) == 17, "packets of the nodes")
    for n in doc["nodes"]:
        check(sum(d["bytes_sent"] for d in n["days"]) == n["bytes_sent"], f"days of {n['address']}")
        check(sum(d["packets"] for d in n["days"]) == n["packets_received"],
              f"packets per day of {n['address']}")
    # TALLIX4 then TALLIX5: the board's conferences in number order, then the pass-thru ones.
    check([c["number"] for c in doc["conferences"]] ==
          ["1", "2", "3", "10", "11", "20", "21", "101", "150", "999", "P", "P"],
          f"conference order {[c['number'] for c in doc['conferences']]}")
    conf = doc["conferences"][0]
    check((conf["tag"], conf["nodes"], conf["tossed"], conf["extracted"], conf["forwarded"],
           [d["messages"] for d in conf["days"]]) ==
          ("SYSOPS_3645", 6, 51, 2, 267, [12, 13, 12, 16]), f"conference {conf}")
    brewing = doc["conferences"][7]
    check((brewing["tag"], brewing["excluded"]) == ("HOME_BREWING", True), f"excluded {brewing}")
    check(doc["unknown_conferences"] == [{"tag": "BADECHO", "messages": 3}],
          f"unknown {doc['unknown_conferences']}")
    check(doc["warnings"] == ["conference BADECHO of QP.LOG is not in AREAS.BBS: 3 messages "
                              "counted only in the totals"], f"warnings {doc['warnings']}")


def local(tag):
    return tag.rsplit("}", 1)[-1]


def html(name, texts):
    raw = open(name, encoding="utf-8").read()
    try:
        root = ET.fromstring(raw)
    except ET.ParseError as error:
        failures.append(f"{name} is not well-formed: {error}")
        return
    tags = {local(element.tag) for element in root.iter()}
    check("script" not in tags, "a script element")
    for element in root.iter():
        for attribute, value in element.attrib.items():
            check(not (local(attribute) in ("src", "href") or "url(" in value),
                  f"an outside resource: {attribute}={value}")
    check("url(" not in raw and "@import" not in raw, "an outside resource in the style")
    page_text = "".join(root.itertext())
    for text in texts:
        check(text in page_text, f"{text!r} is not in the page's text")
        escaped = text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
        check(escaped in raw, f"{text!r} is not escaped")


def dom(name):
    rendered = open(name, encoding="utf-8").read()
    bars = len(re.findall(r'<rect class="bar ', rendered))
    # Four days: 2 + 1 + 2 bars a day in the charts, the nodes' small charts, the shares.
    check(bars >= 20, f"{bars} bars rendered")
    for total in ("<dd>288</dd>", "<dd>1,176</dd>", "<dd>269,746</dd>", "<dd>184.40</dd>"):
        check(total in rendered, f"{total} is not in the rendered page")


def main():
    command, args = sys.argv[1], sys.argv[2:]
    if command == "schema":
        schema(args[0], args[1:])
    elif command == "sample":
        sample(args[0])
    elif command == "html":
        html(args[0], args[1:])
    elif command == "dom":
        dom(args[0])
    else:
        sys.exit(f"unknown check {command}")
    for failure in failures:
        print(f"{command}: {failure}")
    sys.exit(1 if failures else 0)


main()
