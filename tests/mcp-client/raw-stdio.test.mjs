// vellamor's command-line behaviour as a process: standard output carries only protocol
// lines, ids come back as sent, a closed reader ends the server cleanly, and failures give
// a non-zero exit status with the reason on standard error.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { makeWorkspace, serverEnvironment } from './fixture.mjs';

const vellamor = process.env.VELLAMOR_BIN;

// Runs vellamor with `args`, writes `input` to its standard input and closes it.
function run(args, { input = '', env = process.env, closeStdout = false } = {}) {
  return new Promise((resolve, reject) => {
    const child = spawn(vellamor, args, { env, stdio: ['pipe', 'pipe', 'pipe'] });
    let stdout = '';
    let stderr = '';
    child.stdout.on('data', (chunk) => { stdout += chunk; });
    child.stderr.on('data', (chunk) => { stderr += chunk; });
    child.on('error', reject);
    child.on('close', (code, signal) => resolve({ code, signal, stdout, stderr }));
    child.stdin.on('error', () => {});  // the server may be gone before all input is written
    if (closeStdout) child.stdout.destroy();
    child.stdin.end(input);
  });
}

describe('vellamor as a process', () => {
  test('standard output carries only the replies, ids echoed with their type', async () => {
    const workspace = makeWorkspace();
    try {
      const input = [
        '{"jsonrpc":"2.0","id":"a-1","method":"initialize","params":{"protocolVersion":"2025-06-18","clientInfo":{"name":"raw"}}}',
        '{"jsonrpc":"2.0","method":"notifications/initialized"}',
        '{"jsonrpc":"2.0","id":2,"method":"tools/list"}',
        '{"jsonrpc":"2.0","id":3.0,"method":"tools/call","params":{"name":"get_status"}}',
        ' ',
        '{"jsonrpc":"2.0","id":null,"method":"ping"}',
      ].join('\n');
      const { code, signal, stdout } = await run(['--mcp'], { input, env: serverEnvironment(workspace.folder) });
      assert.equal(signal, null);
      assert.equal(code, 0);
      assert.ok(stdout.endsWith('\n'));
      const lines = stdout.slice(0, -1).split('\n');
      assert.equal(lines.length, 5);
      const replies = lines.map((line) => JSON.parse(line));
      for (const reply of replies) assert.equal(reply.jsonrpc, '2.0');
      assert.equal(replies[0].id, 'a-1');
      assert.equal(replies[0].result.protocolVersion, '2025-06-18');
      assert.equal(replies[1].result.tools.length, 22);
      assert.ok(lines[2].includes('"id":3.0'), lines[2]);
      assert.equal(replies[2].result.structuredContent.accounts, 2);
      assert.deepEqual(replies[3], { jsonrpc: '2.0', id: null, error: { code: -32700, message: 'Parse error.' } });
      assert.deepEqual(replies[4], { jsonrpc: '2.0', id: null, result: {} });
    } finally {
      workspace.remove();
    }
  });

  test('a reader that goes away ends the server without a signal', async () => {
    const workspace = makeWorkspace();
    try {
      const input = '{"id":1,"method":"tools/list"}\n'.repeat(2000);
      const { code, signal } = await run(['--mcp'], { input, env: serverEnvironment(workspace.folder), closeStdout: true });
      assert.equal(signal, null);
      assert.equal(code, 0);
    } finally {
      workspace.remove();
    }
  });

  test('a store that cannot be opened fails with status 1 and says why', async () => {
    const env = { ...process.env, VELLAMOR_WORKSPACE: '/proc/vellamor-cannot-be-here/workspace' };
    const { code, stdout, stderr } = await run(['--mcp'], { input: '{"id":1,"method":"ping"}\n', env });
    assert.equal(code, 1);
    assert.equal(stdout, '');
    assert.match(stderr, /^Could not open the Vellamor store: /);
  });

  test('without a mode and without a display it says why and what works, and fails', async () => {
    const env = { ...process.env, VELLAMOR_WORKSPACE: '/nonexistent' };
    for (const name of ['DISPLAY', 'WAYLAND_DISPLAY', 'QT_QPA_PLATFORM']) delete env[name];
    const { code, stdout, stderr } = await run([], { env });
    assert.equal(code, 1);
    assert.equal(stdout, '');
    assert.match(stderr, /there is no display to open the window on/);
    assert.match(stderr, /^  vellamor --mcp /m);
  });
});
