"""Runs scripts/check-layers on the checkout and on small planted trees."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = sys.argv[1]
CHECKOUT = sys.argv[2]


def run(root):
    return subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)


def plant(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)


class CheckLayersTest(unittest.TestCase):
    def test_the_checkout_reads_one_way(self):
        result = run(CHECKOUT)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_small_trees(self):
        # (what the tree shows, its files, the offending file:line or None when it must pass)
        cases = [
            ("a page may include the world and the data below it",
             {"app/features/auth/page.cpp": '#include "world/w.h"\n#include "game_data/g.h"\n',
              "app/world/w.h": "", "app/game_data/g.h": ""}, None),
            ("a service reaching up into a screen",
             {"app/services/s.cpp": '#include <QString>\n\n#include "features/auth/page.h"\n',
              "app/features/auth/page.h": ""}, "app/services/s.cpp:3"),
            ("game data reaching up into the world",
             {"app/game_data/g.h": '#include "world/w.h"\n', "app/world/w.h": ""}, "app/game_data/g.h:1"),
            ("the world reaching up into the HUD",
             {"app/world/render/r.cpp": '#  include "features/game/hud/h.h"\n',
              "app/features/game/hud/h.h": ""}, "app/world/render/r.cpp:1"),
            ("a HUD file including a page",
             {"app/features/game/hud/h.cpp": '#include "features/game/game_page.h"\n',
              "app/features/game/game_page.h": ""}, "app/features/game/hud/h.cpp:1"),
            ("a page including the application root",
             {"app/features/about/a.cpp": '#include "router.h"\n', "app/router.h": ""}, "app/features/about/a.cpp:1"),
            ("lib including the client",
             {"lib/ui/x.cpp": '#include "state/s.h"\n', "app/state/s.h": ""}, "lib/ui/x.cpp:1"),
            ("a same-folder include resolves beside the file first",
             {"app/state/s.cpp": '#include "s.h"\n', "app/state/s.h": "", "app/s.h": ""}, None),
            ("an include of a header we do not have is not ours to judge",
             {"app/core/c.cpp": '#include "generated/nav/walkable_bitsets.h"\n'}, None),
            ("a folder of app/ that belongs to no layer",
             {"app/misc/m.cpp": ""}, "app/misc/"),
        ]
        for name, files, offender in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                plant(root, files)
                result = run(root)
                if offender is None:
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                else:
                    self.assertEqual(result.returncode, 1, result.stdout)
                    self.assertIn(offender, result.stdout)

    def test_a_planted_upward_include_in_the_checkout_fails(self):
        victim = os.path.join(CHECKOUT, "app", "game_data", "zz_planted_by_test.h")
        try:
            with open(victim, "w", encoding="utf-8") as out:
                out.write('#pragma once\n#include "shell/virnak_app.h"\n')
            result = run(CHECKOUT)
        finally:
            os.remove(victim)
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn('app/game_data/zz_planted_by_test.h:2: includes "shell/virnak_app.h"', result.stdout)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]])
