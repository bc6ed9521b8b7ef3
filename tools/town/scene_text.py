"""The scene's JSON text: one line per asset, component and object head, children below their
parent. Indenting every value (json.dumps(indent=1)) made two thirds of the file whitespace,
which the game's parser reads character by character at every start."""
import json

# Lists of objects, assets or components: each entry on a line of its own.
_SPREAD = ("assets", "templates", "objects", "children", "components")


def _compact(value):
    return json.dumps(value, separators=(",", ":"))


def _node(value, depth):
    if not isinstance(value, dict) or not any(k in value for k in _SPREAD):
        return _compact(value)
    pad = " " * depth
    parts = []
    for key, v in value.items():
        if key in _SPREAD and isinstance(v, list) and v:
            entries = ",\n".join(" " * (depth + 1) + _node(e, depth + 1) for e in v)
            parts.append(json.dumps(key) + ":[\n" + entries + "]")
        else:
            parts.append(json.dumps(key) + ":" + _compact(v))
    return "{" + (",\n" + pad).join(parts) + "}"


def dumps(doc):
    """The document as text; json.loads of it gives back `doc` exactly."""
    return _node(doc, 0)
