-- The bookmarks of a places.sqlite in the order of an HTML export, in one query: the peer of
-- case 18 in compare.sh.
WITH RECURSIVE
  roots(guid, rank) AS (VALUES ('menu________', '0'), ('toolbar_____', '1'),
                               ('unfiled_____', '2'), ('mobile______', '3')),
  folders(id, sortkey, depth) AS (
    SELECT b.id, r.rank, 0 FROM roots r JOIN moz_bookmarks b ON b.guid = r.guid
    UNION ALL
    SELECT c.id, f.sortkey || printf('%08x%08x', c.position & 4294967295, c.id & 4294967295),
           f.depth + 1
      FROM folders f JOIN moz_bookmarks c ON c.parent = f.id
     WHERE c.type = 2 AND f.depth < 1000
       AND coalesce(c.guid, '') NOT IN (SELECT guid FROM roots))
SELECT b.title, p.url
  FROM folders f JOIN moz_bookmarks b ON b.parent = f.id JOIN moz_places p ON p.id = b.fk
 WHERE b.type = 1
 ORDER BY f.sortkey || printf('%08x%08x', b.position & 4294967295, b.id & 4294967295)
