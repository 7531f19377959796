// A small workspace folder for the client tests, dated relative to today so that every
// tool has something to say: three accounts (one hidden), a connection, recent
// transactions and three full months of income, groceries and dining before this month.
import { mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const pad = (n) => String(n).padStart(2, '0');
// Day keys in the local time zone, as the server computes today.
export const dayKey = (date) => `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;

function daysAgo(days) {
  const date = new Date();
  date.setDate(date.getDate() - days);
  return dayKey(date);
}

function monthsAgo(months, day) {
  const date = new Date();
  date.setDate(1);
  date.setMonth(date.getMonth() - months);
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(day)}`;
}

const stamp = '2026-01-01T00:00:00Z';

const account = (id, kind, balance, extra = {}) => ({
  id, connectionID: 'conn', name: id, institution: 'Test Bank', kind, balance,
  currency: 'USD', balanceDate: stamp, hidden: false, ...extra,
});

const tx = (id, accountID, day, amount, description) => ({
  id, accountID, day, amount, description, importedAt: stamp, pending: false,
});

const settings = (agentsCanWrite) => ({
  agentsCanWrite, agentsCanSetKeys: false, askProvider: 'apple', claudeModel: 'claude',
  openAIModel: 'gpt', shareWithIPhone: true, syncEveryHours: 6,
});

// Writes the fixture into a new temporary folder and gives its path.
export function makeWorkspace({ agentsCanWrite = false } = {}) {
  const root = mkdtempSync(join(tmpdir(), 'vellamor-mcp-client-'));
  const folder = join(root, 'workspace');
  mkdirSync(folder);
  const workspace = {
    connections: [{ id: 'conn', kind: 'simplefin', name: 'Test Bank', createdAt: stamp }],
    accounts: [
      account('chk', 'checking', 1000.005, { nickname: 'Everyday' }),
      account('card', 'credit', -250.125),
      account('old', 'savings', 5, { hidden: true }),
    ],
    settings: settings(agentsCanWrite),
  };
  const transactions = [
    tx('t1', 'chk', daysAgo(1), -4.5, 'BLUE COFFEE CO'),
    tx('t2', 'chk', daysAgo(2), -120, 'GROCERY MART'),
    tx('t3', 'card', daysAgo(3), -60, 'FUEL STOP'),
    tx('t4', 'old', daysAgo(1), -10, 'HIDDEN THING'),
  ];
  const edits = {};
  const edit = (id, categoryID) => {
    edits[id] = { transactionID: id, categoryID, reviewed: true, updatedAt: stamp, device: 'Test' };
  };
  for (let m = 1; m <= 3; m += 1) {
    transactions.push(tx(`pay${m}`, 'chk', monthsAgo(m, 1), 3000, 'PAYROLL ACME'));
    transactions.push(tx(`gro${m}`, 'chk', monthsAgo(m, 10), -200, 'GROCERY MART'));
    transactions.push(tx(`din${m}`, 'card', monthsAgo(m, 12), -80, 'BISTRO'));
    edit(`pay${m}`, 'income');
    edit(`gro${m}`, 'groceries');
    edit(`din${m}`, 'dining');
  }
  writeFileSync(join(folder, 'workspace.json'), JSON.stringify(workspace));
  writeFileSync(join(folder, 'transactions.json'), JSON.stringify(transactions));
  writeFileSync(join(folder, 'edits.json'), JSON.stringify(edits));
  writeFileSync(join(folder, 'balances.json'),
    JSON.stringify([{ accountID: 'chk', day: daysAgo(5), balance: 900 }]));
  return { folder, remove: () => rmSync(root, { recursive: true, force: true }) };
}

export function readWorkspace(folder) {
  return JSON.parse(readFileSync(join(folder, 'workspace.json'), 'utf8'));
}

// Flips the user's "Let agents make changes" setting, as the app's settings screen does.
export function setAgentsCanWrite(folder, value) {
  const workspace = readWorkspace(folder);
  workspace.settings.agentsCanWrite = value;
  writeFileSync(join(folder, 'workspace.json'), JSON.stringify(workspace));
}

// The environment of a server over `folder`: the caller's, with the test's workspace and
// the in-memory keychain.
export function serverEnvironment(folder) {
  return { ...process.env, VELLAMOR_WORKSPACE: folder, VELLAMOR_MEMORY_KEYCHAIN: '1' };
}
