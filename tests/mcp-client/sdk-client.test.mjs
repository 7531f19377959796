// vellamor --mcp as a real MCP client meets it: the official TypeScript SDK's client over
// the stdio transport, with the server as a child process on a temporary workspace.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import { makeWorkspace, readWorkspace, serverEnvironment, setAgentsCanWrite } from './fixture.mjs';

const vellamor = process.env.VELLAMOR_BIN;
assert.ok(vellamor, 'VELLAMOR_BIN names the vellamor executable');

const readingTools = [
  'get_status', 'list_accounts', 'get_net_worth', 'list_transactions', 'get_spending',
  'list_categories', 'list_rules', 'list_budgets', 'get_smart_budget_plan', 'list_recurring',
  'get_review_queue', 'get_cash_flow', 'get_insights',
];
const writingTools = [
  'mark_reviewed', 'set_category', 'set_note', 'rename_transaction', 'set_tags', 'create_rule',
  'set_budget', 'create_smart_budgets', 'sync_now',
];
const writesOff = 'Turn on \u201CLet agents make changes\u201D in Vellamor \u2192 Settings \u2192 Agents.';

async function connect(folder, flag) {
  const transport = new StdioClientTransport({
    command: vellamor,
    args: [flag],
    env: serverEnvironment(folder),
    stderr: 'pipe',
  });
  const client = new Client({ name: 'sdk-test-agent', version: '1.0.0' });
  await client.connect(transport);
  return client;
}

function textOf(result) {
  assert.equal(result.content.length, 1);
  assert.equal(result.content[0].type, 'text');
  return result.content[0].text;
}

describe('vellamor --mcp', () => {
  let workspace;
  let client;

  before(async () => {
    workspace = makeWorkspace({ agentsCanWrite: false });
    client = await connect(workspace.folder, '--mcp');
  });

  after(async () => {
    await client?.close();
    workspace?.remove();
  });

  test('initialize names the server, its tools capability and instructions', () => {
    assert.deepEqual(client.getServerVersion(), { name: 'vellamor', version: '0.1.0' });
    assert.deepEqual(client.getServerCapabilities(), { tools: { listChanged: false } });
    assert.match(client.getInstructions(), /^Vellamor is a read-only money app; nothing here can move money\./);
  });

  test('ping', async () => {
    assert.deepEqual(await client.ping(), {});
  });

  test('tools/list gives the 22 tools in order', async () => {
    const { tools } = await client.listTools();
    assert.deepEqual(tools.map((t) => t.name), [...readingTools, ...writingTools]);
    for (const tool of tools) {
      const writes = writingTools.includes(tool.name);
      assert.equal(tool.inputSchema.type, 'object');
      assert.equal(tool.inputSchema.additionalProperties, false);
      assert.deepEqual(tool.annotations, {
        readOnlyHint: !writes,
        destructiveHint: false,
        idempotentHint: !writes,
        openWorldHint: tool.name === 'sync_now',
      });
    }
  });

  test('every reading tool answers with text and the same structured content', async () => {
    for (const name of readingTools) {
      const result = await client.callTool({ name, arguments: {} });
      assert.ok(!result.isError, `${name}: ${result.content?.[0]?.text}`);
      assert.deepEqual(JSON.parse(textOf(result)), result.structuredContent, name);
    }
  });

  test('reading tools see the fixture', async () => {
    const status = (await client.callTool({ name: 'get_status', arguments: {} })).structuredContent;
    assert.equal(status.accounts, 2);
    assert.equal(status.transactions, 12);
    assert.equal(status.agents_can_write, false);
    assert.equal(status.read_only_banking, true);
    assert.equal(status.net_worth, 749.88);

    const accounts = (await client.callTool({ name: 'list_accounts', arguments: {} })).structuredContent;
    assert.deepEqual(accounts.accounts.map((a) => [a.id, a.name, a.balance]), [
      ['chk', 'Everyday', 1000], ['card', 'card', -250.12],
    ]);

    const found = await client.callTool({ name: 'list_transactions', arguments: { query: 'coffee' } });
    assert.equal(found.structuredContent.count, 1);
    assert.equal(found.structuredContent.transactions[0].id, 't1');
    assert.equal(found.structuredContent.transactions[0].amount, -4.5);

    const plan = await client.callTool({ name: 'get_smart_budget_plan', arguments: { savings_rate: 80 } });
    assert.equal(plan.structuredContent.savings_rate, 60);
    assert.ok(plan.structuredContent.budgets.some((b) => b.category_id === 'groceries'));

    const flow = await client.callTool({ name: 'get_cash_flow', arguments: { months: 4 } });
    assert.equal(flow.structuredContent.months.length, 4);
    assert.equal(flow.structuredContent.months[2].income, 3000);

    const insights = await client.callTool({ name: 'get_insights', arguments: {} });
    assert.equal(typeof insights.structuredContent.last_month_recap, 'string');
  });

  test('a bad argument is a tool error, not a protocol error', async () => {
    const result = await client.callTool({ name: 'get_spending', arguments: { month: 'March' } });
    assert.equal(result.isError, true);
    assert.equal(textOf(result), 'month must be a month written yyyy-MM, such as 2026-03.');
    const unknown = await client.callTool({ name: 'move_money', arguments: {} });
    assert.equal(unknown.isError, true);
    assert.equal(textOf(unknown), 'Unknown tool move_money.');
  });

  test('writes wait for the user\'s permission, then save and log', async () => {
    const args = { transaction_id: 't1', note: 'Coffee with Sam' };
    const refused = await client.callTool({ name: 'set_note', arguments: args });
    assert.equal(refused.isError, true);
    assert.equal(textOf(refused), writesOff);
    assert.deepEqual(readWorkspace(workspace.folder).agentLog ?? [], []);

    // The setting is read again on every call: no restart needed.
    setAgentsCanWrite(workspace.folder, true);
    const done = await client.callTool({ name: 'set_note', arguments: args });
    assert.ok(!done.isError, textOf(done));
    assert.deepEqual(done.structuredContent, { ok: true });

    const found = await client.callTool({ name: 'list_transactions', arguments: { query: 'Sam' } });
    assert.equal(found.structuredContent.transactions[0].note, 'Coffee with Sam');

    const budget = await client.callTool({ name: 'set_budget', arguments: { category_id: 'dining', amount: 150 } });
    assert.ok(!budget.isError, textOf(budget));

    const log = readWorkspace(workspace.folder).agentLog;
    assert.equal(log.length, 2);
    assert.deepEqual(log.map((a) => [a.client, a.tool]), [
      ['sdk-test-agent', 'set_budget'], ['sdk-test-agent', 'set_note'],
    ]);
    assert.match(log[1].summary, /^Noted /);
    assert.match(log[0].at, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$/);

    // A real sync: the test keychain holds no secret, so the one connection fails.
    const sync = await client.callTool({ name: 'sync_now', arguments: {} });
    assert.ok(!sync.isError, textOf(sync));
    const missing = 'Test Bank has no saved credentials on this Mac. ' +
      'Connect it again in Settings \u2192 Connections.';
    assert.deepEqual(sync.structuredContent,
      { synced: [], failed: { 'Test Bank': missing }, added: 0, updated: 0 });
    const after = readWorkspace(workspace.folder);
    assert.equal(after.agentLog.length, 3);
    assert.equal(after.agentLog[0].summary, 'Synced 0 connections, 1 failed');
    assert.equal(after.connections[0].lastError, missing);
  });
});

describe('vellamor --mcp-ask', () => {
  let workspace;
  let client;

  before(async () => {
    workspace = makeWorkspace({ agentsCanWrite: true });
    client = await connect(workspace.folder, '--mcp-ask');
  });

  after(async () => {
    await client?.close();
    workspace?.remove();
  });

  test('lists only the 13 reading tools', async () => {
    const { tools } = await client.listTools();
    assert.deepEqual(tools.map((t) => t.name), readingTools);
  });

  test('refuses writes even when the user allows them', async () => {
    for (const name of writingTools) {
      const result = await client.callTool({ name, arguments: { transaction_id: 't1', note: 'x' } });
      assert.equal(result.isError, true, name);
      assert.equal(textOf(result), "Ask Vellamor's agent can only read.", name);
    }
    assert.deepEqual(readWorkspace(workspace.folder).agentLog ?? [], []);
  });
});
