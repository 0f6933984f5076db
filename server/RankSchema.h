// The ranking store's schema, step by step: a database at step N runs steps N+1 onwards at start, each in one
// transaction, and records the step it reached. Both stores keep the same tables, indexes and counts:
//   scores             one row a player: the highest stage and score reported, and how many reports raised it.
//   scores_board       (score DESC, stage DESC, idfb): the board's order, so the top is the index's first rows
//                      and a player's neighbours are the rows either side of theirs.
//   score_counts       players per score, and score_blocks players per block of 128 scores, both kept by
//                      triggers in the same transaction as the score.
//   tie_counts         players per (score, stage, bound): `bound` is the greatest entry of tie_bounds not above
//                      the player's id (or ''), so the players tied on score and stage are counted in id ranges.
//   tie_bounds         about the square root of the player count of ids, evenly spaced in id order, chosen
//                      again by analyze().
// A player's rank is then a sum over at most 179 blocks, 127 scores of their own block and the tie ranges ahead
// of theirs, plus a count of the players in their own range: it never counts every player ahead, nor every
// player tied with them.
//   committed_friends  (idfb, friend) primary key: a friends board reads one index range and looks each friend
//                      up by primary key.
#pragma once

namespace brinmoor::server::rank_schema {

// SQLite: PRAGMA user_version holds the step reached.
inline const char* const kSqliteSteps[] = {
    // 1: the first schema.
    R"sql(
CREATE TABLE IF NOT EXISTS scores (
    idfb    TEXT PRIMARY KEY,
    stage   INTEGER NOT NULL,
    score   INTEGER NOT NULL,
    updated INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS committed_friends (
    idfb   TEXT NOT NULL,
    friend TEXT NOT NULL,
    PRIMARY KEY (idfb, friend)
);
CREATE TABLE IF NOT EXISTS players (
    id           TEXT PRIMARY KEY,
    name         TEXT NOT NULL,
    permissions  TEXT NOT NULL DEFAULT 'user_friends,public_profile',
    plays        INTEGER NOT NULL DEFAULT 1,
    token_digest TEXT UNIQUE,
    picture      BLOB,
    picture_type TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS friendships (
    a TEXT NOT NULL,
    b TEXT NOT NULL,
    PRIMARY KEY (a, b)
);
CREATE TABLE IF NOT EXISTS invites (
    sender    TEXT NOT NULL,
    recipient TEXT NOT NULL,
    first_at  INTEGER NOT NULL,
    PRIMARY KEY (sender, recipient)
);
)sql",
    // 2: the board's index, the kept counts, the report count.
    R"sql(
ALTER TABLE scores ADD COLUMN reports INTEGER NOT NULL DEFAULT 1;
CREATE INDEX scores_board ON scores (score DESC, stage DESC, idfb);
CREATE TABLE score_counts (
    score   INTEGER PRIMARY KEY,
    players INTEGER NOT NULL
);
INSERT INTO score_counts (score, players) SELECT score, count(*) FROM scores GROUP BY score;
CREATE TRIGGER scores_counted AFTER INSERT ON scores BEGIN
    INSERT INTO score_counts (score, players) VALUES (NEW.score, 1)
        ON CONFLICT (score) DO UPDATE SET players = players + 1;
END;
CREATE TRIGGER scores_recounted AFTER UPDATE OF score ON scores WHEN OLD.score <> NEW.score BEGIN
    UPDATE score_counts SET players = players - 1 WHERE score = OLD.score;
    INSERT INTO score_counts (score, players) VALUES (NEW.score, 1)
        ON CONFLICT (score) DO UPDATE SET players = players + 1;
END;
CREATE TRIGGER scores_uncounted AFTER DELETE ON scores BEGIN
    UPDATE score_counts SET players = players - 1 WHERE score = OLD.score;
END;
)sql",
    // 3: counts by block of scores and by tie range, so a rank is never counted over many players.
    R"sql(
CREATE TABLE score_blocks (
    block   INTEGER PRIMARY KEY,
    players INTEGER NOT NULL
);
CREATE TABLE tie_bounds (
    bound TEXT PRIMARY KEY
) WITHOUT ROWID;
CREATE TABLE tie_counts (
    score   INTEGER NOT NULL,
    stage   INTEGER NOT NULL,
    bound   TEXT NOT NULL,
    players INTEGER NOT NULL,
    PRIMARY KEY (score, stage, bound)
) WITHOUT ROWID;
INSERT INTO score_blocks (block, players) SELECT score / 128, count(*) FROM scores GROUP BY score / 128;
INSERT INTO tie_counts (score, stage, bound, players) SELECT score, stage, '', count(*) FROM scores GROUP BY score, stage;
CREATE TRIGGER scores_tallied AFTER INSERT ON scores BEGIN
    INSERT INTO score_blocks (block, players) VALUES (NEW.score / 128, 1)
        ON CONFLICT (block) DO UPDATE SET players = players + 1;
    INSERT INTO tie_counts (score, stage, bound, players)
        VALUES (NEW.score, NEW.stage, (SELECT coalesce(max(bound), '') FROM tie_bounds WHERE bound <= NEW.idfb), 1)
        ON CONFLICT (score, stage, bound) DO UPDATE SET players = players + 1;
END;
CREATE TRIGGER scores_retallied AFTER UPDATE OF score, stage ON scores
    WHEN OLD.score <> NEW.score OR OLD.stage <> NEW.stage BEGIN
    UPDATE score_blocks SET players = players - 1 WHERE block = OLD.score / 128 AND OLD.score <> NEW.score;
    INSERT INTO score_blocks (block, players) SELECT NEW.score / 128, 1 WHERE OLD.score <> NEW.score
        ON CONFLICT (block) DO UPDATE SET players = players + 1;
    UPDATE tie_counts SET players = players - 1 WHERE score = OLD.score AND stage = OLD.stage
        AND bound = (SELECT coalesce(max(bound), '') FROM tie_bounds WHERE bound <= OLD.idfb);
    INSERT INTO tie_counts (score, stage, bound, players)
        VALUES (NEW.score, NEW.stage, (SELECT coalesce(max(bound), '') FROM tie_bounds WHERE bound <= NEW.idfb), 1)
        ON CONFLICT (score, stage, bound) DO UPDATE SET players = players + 1;
END;
CREATE TRIGGER scores_untallied AFTER DELETE ON scores BEGIN
    UPDATE score_blocks SET players = players - 1 WHERE block = OLD.score / 128;
    UPDATE tie_counts SET players = players - 1 WHERE score = OLD.score AND stage = OLD.stage
        AND bound = (SELECT coalesce(max(bound), '') FROM tie_bounds WHERE bound <= OLD.idfb);
END;
)sql",
};

// PostgreSQL: the table rank_schema holds the step reached; an advisory lock keeps two starting servers from
// migrating at once.
inline const char* const kPostgresSteps[] = {
    // 1: the tables. Ids compare byte by byte, as in SQLite, whatever the database's locale.
    R"sql(
CREATE TABLE scores (
    idfb    TEXT COLLATE "C" PRIMARY KEY,
    stage   INTEGER NOT NULL,
    score   INTEGER NOT NULL,
    updated BIGINT NOT NULL
);
CREATE TABLE committed_friends (
    idfb   TEXT COLLATE "C" NOT NULL,
    friend TEXT COLLATE "C" NOT NULL,
    PRIMARY KEY (idfb, friend)
);
CREATE TABLE players (
    id           TEXT COLLATE "C" PRIMARY KEY,
    name         TEXT NOT NULL,
    permissions  TEXT NOT NULL DEFAULT 'user_friends,public_profile',
    plays        INTEGER NOT NULL DEFAULT 1,
    token_digest TEXT UNIQUE,
    picture      BYTEA,
    picture_type TEXT NOT NULL DEFAULT ''
);
CREATE TABLE friendships (
    a TEXT COLLATE "C" NOT NULL,
    b TEXT COLLATE "C" NOT NULL,
    PRIMARY KEY (a, b)
);
CREATE TABLE invites (
    sender    TEXT COLLATE "C" NOT NULL,
    recipient TEXT COLLATE "C" NOT NULL,
    first_at  BIGINT NOT NULL,
    PRIMARY KEY (sender, recipient)
);
)sql",
    // 2: the board's index, the kept counts, the report count.
    R"sql(
ALTER TABLE scores ADD COLUMN reports INTEGER NOT NULL DEFAULT 1;
CREATE INDEX scores_board ON scores (score DESC, stage DESC, idfb);
CREATE TABLE score_counts (
    score   INTEGER PRIMARY KEY,
    players BIGINT NOT NULL
);
INSERT INTO score_counts (score, players) SELECT score, count(*) FROM scores GROUP BY score;
CREATE FUNCTION scores_count() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP IN ('UPDATE', 'DELETE') THEN
        UPDATE score_counts SET players = players - 1 WHERE score = OLD.score;
    END IF;
    IF TG_OP IN ('INSERT', 'UPDATE') THEN
        INSERT INTO score_counts (score, players) VALUES (NEW.score, 1)
            ON CONFLICT (score) DO UPDATE SET players = score_counts.players + 1;
    END IF;
    RETURN NULL;
END $$;
CREATE TRIGGER scores_counted AFTER INSERT OR DELETE ON scores FOR EACH ROW EXECUTE FUNCTION scores_count();
CREATE TRIGGER scores_recounted AFTER UPDATE OF score ON scores FOR EACH ROW
    WHEN (OLD.score IS DISTINCT FROM NEW.score) EXECUTE FUNCTION scores_count();
)sql",
    // 3: counts by block of scores and by tie range, kept by one function that takes its row locks in one order
    // (counts, then blocks, then ties, each lower first: scores only go up), so two writers cannot deadlock.
    R"sql(
CREATE TABLE score_blocks (
    block   INTEGER PRIMARY KEY,
    players BIGINT NOT NULL
);
CREATE TABLE tie_bounds (
    bound TEXT COLLATE "C" PRIMARY KEY
);
CREATE TABLE tie_counts (
    score   INTEGER NOT NULL,
    stage   INTEGER NOT NULL,
    bound   TEXT COLLATE "C" NOT NULL,
    players BIGINT NOT NULL,
    PRIMARY KEY (score, stage, bound)
);
INSERT INTO score_blocks (block, players) SELECT score / 128, count(*) FROM scores GROUP BY score / 128;
INSERT INTO tie_counts (score, stage, bound, players) SELECT score, stage, '', count(*) FROM scores GROUP BY score, stage;
CREATE FUNCTION tie_bound_of(id TEXT) RETURNS TEXT LANGUAGE sql STABLE AS $$
    SELECT coalesce(max(bound), '') FROM tie_bounds WHERE bound <= id COLLATE "C"
$$;
DROP TRIGGER scores_recounted ON scores;
CREATE OR REPLACE FUNCTION scores_count() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP = 'DELETE' OR (TG_OP = 'UPDATE' AND OLD.score <> NEW.score) THEN
        UPDATE score_counts SET players = players - 1 WHERE score = OLD.score;
    END IF;
    IF TG_OP = 'INSERT' OR (TG_OP = 'UPDATE' AND OLD.score <> NEW.score) THEN
        INSERT INTO score_counts (score, players) VALUES (NEW.score, 1)
            ON CONFLICT (score) DO UPDATE SET players = score_counts.players + 1;
    END IF;
    IF TG_OP = 'DELETE' OR (TG_OP = 'UPDATE' AND OLD.score <> NEW.score) THEN
        UPDATE score_blocks SET players = players - 1 WHERE block = OLD.score / 128;
    END IF;
    IF TG_OP = 'INSERT' OR (TG_OP = 'UPDATE' AND OLD.score <> NEW.score) THEN
        INSERT INTO score_blocks (block, players) VALUES (NEW.score / 128, 1)
            ON CONFLICT (block) DO UPDATE SET players = score_blocks.players + 1;
    END IF;
    IF TG_OP IN ('UPDATE', 'DELETE') THEN
        UPDATE tie_counts SET players = players - 1
            WHERE score = OLD.score AND stage = OLD.stage AND bound = tie_bound_of(OLD.idfb);
    END IF;
    IF TG_OP IN ('INSERT', 'UPDATE') THEN
        INSERT INTO tie_counts (score, stage, bound, players) VALUES (NEW.score, NEW.stage, tie_bound_of(NEW.idfb), 1)
            ON CONFLICT (score, stage, bound) DO UPDATE SET players = tie_counts.players + 1;
    END IF;
    RETURN NULL;
END $$;
CREATE TRIGGER scores_recounted AFTER UPDATE OF score, stage ON scores FOR EACH ROW
    WHEN (OLD.score IS DISTINCT FROM NEW.score OR OLD.stage IS DISTINCT FROM NEW.stage) EXECUTE FUNCTION scores_count();
)sql",
};

}  // namespace brinmoor::server::rank_schema
