#!/usr/bin/env python3
"""Writes the seed corpus of the library-database fuzz target (fuzz/corpus/library_database/).

The tables are made from the definitions compiled into lvlib (lvlib/library/ls_schema.cpp),
read out of that source; the rows are written here, apart from the C++ code, as a database of
this system holds them. Small pages keep the files small.

    scripts/make-library-database-seeds.py
"""
import os
import re
import sqlite3
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCHEMA = os.path.join(ROOT, "lvlib", "library", "ls_schema.cpp")
OUT = os.path.join(ROOT, "fuzz", "corpus", "library_database")

TYPES = ["Unknown", "Clip", "Heightfield", "Image", "Object", "Project"]
# (id, parent, name) of the built-in collection tree.
TREE = [(1, 0, "!#!$COLLECTION_ROOT$!#!"), (2, 1, "Objects"), (3, 2, "Buildings"),
        (4, 2, "Planets"), (5, 2, "Plants"), (6, 5, "Flowers"), (7, 5, "Other"), (8, 5, "Shrubs"),
        (9, 5, "Trees"), (10, 2, "Rocks"), (11, 2, "Terrains"), (12, 2, "Vehicles"),
        (13, 1, "Shaders"), (14, 13, "Atmosphere"), (15, 13, "Grass"), (16, 13, "Water")]


def definitions():
    text = open(SCHEMA, encoding="utf-8").read()
    block = text[text.index("kDefinitions[]"):text.index("};", text.index("kDefinitions[]"))]
    found = {}
    for name, literals in re.findall(r'\{"(\w+)",\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\}', block):
        found[name] = "".join(re.findall(r'"((?:[^"\\]|\\.)*)"', literals)).replace('\\"', '"')
    if len(found) != 12:
        sys.exit("expected 12 table definitions in %s, found %d" % (SCHEMA, len(found)))
    return found


def new_database(path, tables):
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    db.execute("PRAGMA page_size = 512")
    for table in tables:
        db.executescript(DEFS[table])
    return db


def initialised(db):
    db.executemany("INSERT INTO item_type VALUES (?, ?)", list(enumerate(TYPES)))
    db.executemany("INSERT INTO collection_item VALUES (?, ?, ?)", TREE)


def write(db):
    db.commit()
    db.execute("VACUUM")
    db.close()


DEFS = definitions()
INITIAL = ["collection_item", "collection_map", "item_file", "item_type", "library_item",
           "metadata", "preview_file", "recently_added", "tags", "tag_map", "collections_inited"]

os.makedirs(OUT, exist_ok=True)

# A database as Initialise leaves it.
db = new_database(os.path.join(OUT, "initialised.db"), INITIAL)
initialised(db)
write(db)

# Two items (one whose file is gone), tags, a favourite, a recent item and a collection entry.
db = new_database(os.path.join(OUT, "items.db"), INITIAL + ["favourites"])
initialised(db)
for n, (path, name) in enumerate([("/tmp", "Temporary"), ("/no/such/rock.obj", "Rock")], 1):
    db.execute("INSERT INTO item_file VALUES (?, ?, ?)", (n, path, path.encode()))
    db.execute("INSERT INTO preview_file VALUES (?, ?)", (n, path + ".png"))
    db.execute("INSERT INTO metadata VALUES (?, ?, '', ?, ?, ?, ?, ?, ?)",
               (n, name, "description", "other", n, 100 * n, n, 1700000000 + n))
    db.execute("INSERT INTO library_item VALUES (?, ?, ?, ?, ?)", (n, 4, n, n, n))
db.executemany("INSERT INTO tags VALUES (?, ?)", [(1, "granite"), (2, "grey")])
db.executemany("INSERT INTO tag_map VALUES (?, ?)", [(1, 1), (1, 2), (2, 2)])
db.execute("INSERT INTO favourites VALUES (NULL, 2)")
db.execute("INSERT INTO recently_added VALUES (NULL, 1)")
db.execute("INSERT INTO collection_map VALUES (10, 2)")
write(db)

# Tables of other shapes than this system writes: too few columns, text where ids belong.
path = os.path.join(OUT, "odd_shapes.db")
if os.path.exists(path):
    os.remove(path)
db = sqlite3.connect(path)
db.execute("PRAGMA page_size = 512")
db.executescript(
    "CREATE TABLE library_item (a, b, c, d, e, f);"
    "INSERT INTO library_item VALUES ('x', 'y', -1, 99999999999, NULL, 7);"
    "INSERT INTO library_item VALUES (1, 1, 1, 1, 1, 1);"
    "CREATE TABLE item_file (P_ID, file_path);"
    "INSERT INTO item_file VALUES (1, X'00');"
    "CREATE TABLE metadata (P_ID, name);"
    "INSERT INTO metadata VALUES (1, 'short');"
    "CREATE TABLE tags (P_ID);"
    "INSERT INTO tags VALUES (1);"
    "CREATE TABLE collection_item (P_ID, parent);"
    "INSERT INTO collection_item VALUES (1, 0);")
write(db)

# The first pages only: a file cut short.
with open(os.path.join(OUT, "items.db"), "rb") as whole:
    head = whole.read(1536)
with open(os.path.join(OUT, "truncated.db"), "wb") as cut:
    cut.write(head)
