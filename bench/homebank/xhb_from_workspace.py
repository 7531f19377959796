#!/usr/bin/env python3
"""Writes a generated workspace as a HomeBank file, for timing HomeBank on the same ledger.

    xhb_from_workspace.py WORKSPACE_FOLDER OUT.xhb

Accounts, payees (the bank's payee, else the description), categories (the edit's
category, else the first match of the bank's), and every transaction with its day, amount
and description as the memo. Split parts, tags and transfers are left out: the point is a
ledger of the same size and shape in HomeBank's own format.
"""
import datetime
import json
import os
import sys
from xml.sax.saxutils import quoteattr


def main(folder, out):
    with open(os.path.join(folder, "workspace.json"), encoding="utf-8") as f:
        workspace = json.load(f)
    with open(os.path.join(folder, "transactions.json"), encoding="utf-8") as f:
        transactions = json.load(f)
    with open(os.path.join(folder, "edits.json"), encoding="utf-8") as f:
        edits = json.load(f)

    accounts = {a["id"]: i + 1 for i, a in enumerate(workspace["accounts"])}
    categories = {c["id"]: i + 1 for i, c in enumerate(workspace.get("categories", []))}
    payees = {}
    lines = [
        '<?xml version="1.0"?>',
        '<homebank v="1.4" d="050602">',
        '<properties title="generated" curr="1" auto_smode="1" auto_weekday="1"/>',
        '<cur key="1" flags="0" iso="USD" name="US Dollar" symb="$" syprf="1" dchar="." '
        'gchar="," frac="2" rate="0" mdate="0"/>',
    ]
    for account in workspace["accounts"]:
        key = accounts[account["id"]]
        name = account.get("nickname") or account["name"]
        lines.append(f'<account key="{key}" pos="{key}" type="1" curr="1" '
                     f'name={quoteattr(name)} initial="0" minimum="0"/>')
    operations = []
    # HomeBank keeps operations oldest first.
    for t in sorted(transactions, key=lambda t: t["day"]):
        account = accounts.get(t["accountID"])
        if account is None:
            continue
        payee_name = t.get("payee") or t.get("description") or ""
        payee = payees.setdefault(payee_name, len(payees) + 1)
        edit = edits.get(t["id"], {})
        category = categories.get(edit.get("categoryID"), 0)
        day = datetime.date.fromisoformat(t["day"]).toordinal()
        operations.append(
            f'<ope date="{day}" amount="{t["amount"]}" account="{account}" paymode="0" '
            f'flags="0" payee="{payee}" category="{category}" '
            f'memo={quoteattr(t.get("description", ""))}/>')
    for name, key in payees.items():
        lines.append(f'<pay key="{key}" name={quoteattr(name)}/>')
    for category in workspace.get("categories", []):
        lines.append(f'<cat key="{categories[category["id"]]}" '
                     f'flags="{0 if category.get("kind") == "income" else 1}" '
                     f'name={quoteattr(category["name"])}/>')
    lines.extend(operations)
    lines.append("</homebank>")
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
