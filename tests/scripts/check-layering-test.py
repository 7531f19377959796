#!/usr/bin/env python3
"""scripts/check-layering.py on small trees: one file with one include each, beside the
repository's own kit/CMakeLists.txt, and what the check says of it."""

import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

REPOSITORY = pathlib.Path(__file__).resolve().parents[2]
CHECK = REPOSITORY / "scripts" / "check-layering.py"

# (file, its include, the rule's words in the failure, or None where the include is fine)
CASES = [
    ("kit/ledger/Spending.cpp", '"kit/model/Transaction.h"', None),
    ("kit/ledger/Spending.cpp", '"kit/ledger/Ledger.h"', None),
    ("kit/store/Backup.cpp", '"kit/platform/AtomicFile.h"', None),
    ("kit/agents/AskSource.cpp", '"kit/mcp/MCPServer.h"', None),
    ("kit/base/Json.cpp", "<simdjson.h>", None),
    ("ui/charts/ChartItem.cpp", '"kit/ledger/Ledger.h"', None),
    ("ui/theme/Fonts.cpp", "<QFont>", None),
    ("app/shell/AppModel.cpp", '"ui/theme/Themes.h"', None),
    ("kit/base/Json.h", '"kit/model/Transaction.h"', "kit/base may include only kit/base"),
    ("kit/model/Rule.cpp", '"kit/ledger/Ledger.h"', "kit/model may include only"),
    ("kit/platform/Paths.cpp", '"kit/store/WorkspaceStore.h"', "kit/platform may include only"),
    ("kit/ledger/Flags.cpp", '"kit/platform/Paths.h"', "kit/ledger may include only"),
    ("kit/banks/Plaid.cpp", '"kit/cloud/CloudSync.h"', "kit/banks may include only"),
    ("kit/engagement/SupportPrompt.cpp", '"kit/store/WorkspaceStore.h"', "may include only"),
    ("kit/store/Backup.cpp", '"ui/theme/Themes.h"', "kit never includes ui/"),
    ("kit/mcp/Transport.cpp", '"app/shell/AppModel.h"', "kit never includes app/"),
    ("kit/ask/Prompts.cpp", "<QString>", "kit uses no Qt"),
    ("ui/charts/ChartItem.h", '"app/shell/AppModel.h"', "ui includes kit/ and ui/, never app/"),
    ("kit/newfolder/Thing.cpp", '"kit/base/Json.h"', "kit/newfolder is not a library"),
    ("app/screens/budgets/BudgetsModel.cpp", '"app/screens/budgets/BudgetEditor.h"', None),
    ("app/screens/budgets/BudgetsModel.cpp", '"app/shell/SmartBudgetFlow.h"', None),
    ("app/screens/ask/AskModel.cpp", '"app/services/WorkerJob.h"', None),
    ("app/screens/ask/AskModel.h", '"app/screens/common/Assistant.h"', None),
    ("app/screens/settings/AskSettingsModel.cpp", '"app/screens/asksource/AskSourceChoice.h"',
     None),
    ("app/screens/accounts/AccountsModel.cpp", '"kit/ledger/Ledger.h"', None),
    ("app/screens/settings/SettingsModel.cpp", '"AppInfo.h"', None),
    ("app/screens/ask/AskModel.cpp", '"app/screens/budgets/WalkthroughModel.h"',
     "screens never include each other"),
    ("app/screens/overview/OverviewModel.h", '"app/screens/transactions/TransactionsModel.h"',
     "app/screens/overview may include of app/ only"),
    ("app/screens/budgets/BudgetsModel.cpp", '"app/cli/AskMode.h"', "screens never include"),
]


class CheckLayeringTest(unittest.TestCase):
    def run_on(self, path, include):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            (root / "kit").mkdir()
            shutil.copy(REPOSITORY / "kit" / "CMakeLists.txt", root / "kit" / "CMakeLists.txt")
            file = root / path
            file.parent.mkdir(parents=True, exist_ok=True)
            file.write_text(f"// A file.\n#pragma once\n\n#include {include}\n")
            return subprocess.run([sys.executable, str(CHECK), str(root)],
                                  capture_output=True, text=True)

    def test_cases(self):
        for path, include, rule in CASES:
            with self.subTest(path=path, include=include):
                result = self.run_on(path, include)
                if rule is None:
                    self.assertEqual(result.returncode, 0, result.stderr)
                else:
                    self.assertNotEqual(result.returncode, 0, result.stdout)
                    # The file, the line and the rule.
                    self.assertIn(f"{path}:4: #include {include}", result.stderr)
                    self.assertIn(rule, result.stderr)

    def test_repository_keeps_its_layers(self):
        result = subprocess.run([sys.executable, str(CHECK), str(REPOSITORY)],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    unittest.main()
