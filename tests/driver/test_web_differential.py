"""The engine built for WebAssembly against the native one: the differential program
(web/differential) run with the same fixed seeds on both, under Node.js and natively,
must print the same hash of every block of operations. A difference is shown by the
operations of the first block that differs, printed in full by both.
"""

import subprocess
from concurrent.futures import ThreadPoolExecutor

import pytest

from ringcore_driver.proc import require_options

# Seeds and counts: 1.2 million operations in all, split so that both CPUs of a small CI
# machine work.
RUNS = [(0x52494E47, 400_000), (20270102, 400_000), (7, 400_000)]
BLOCK = 10_000


def _required(options):
    require_options(options, "wasm", "native", "node", "runner")


def _run(command):
    done = subprocess.run(command, capture_output=True, text=True, timeout=600, check=False)
    if done.returncode != 0:
        raise AssertionError(f"{command[0]} ended with {done.returncode}: {done.stderr[-2000:]}")
    return done.stdout.splitlines()


def _commands(options, *args):
    arguments = [str(arg) for arg in args]
    return ([options.native, *arguments],
            [options.node, "--no-warnings", options.runner, options.wasm, *arguments])


@pytest.mark.parametrize("seed,count", RUNS)
def test_wasm_engine_gives_the_native_answers(options, seed, count):
    _required(options)
    native, wasm = _commands(options, seed, count)
    with ThreadPoolExecutor(2) as pool:
        native_lines, wasm_lines = pool.map(_run, [native, wasm])
    assert native_lines[-1] == f"total {count} " + native_lines[-1].split()[-1]
    if native_lines == wasm_lines:
        return
    block = next(i for i, (a, b) in enumerate(zip(native_lines, wasm_lines)) if a != b)
    first, last = block * BLOCK, (block + 1) * BLOCK - 1
    native, wasm = _commands(options, seed, last + 1, "--trace", first, last)
    native_trace = [line for line in _run(native) if not line.startswith(("block", "total"))]
    wasm_trace = [line for line in _run(wasm) if not line.startswith(("block", "total"))]
    differing = [(a, b) for a, b in zip(native_trace, wasm_trace) if a != b][:3]
    pytest.fail(f"seed {seed}: block {block} differs; native, then wasm:\n" +
                "\n".join(f"{a}\n{b}" for a, b in differing))


def test_a_difference_is_found(options, tmp_path):
    """The hashes cover the results: the same run with one count less differs in its
    last block and total, so an equal output means equal results."""
    _required(options)
    native, _ = _commands(options, 1, BLOCK + 5)
    shorter, _ = _commands(options, 1, BLOCK + 4)
    whole, cut = _run(native), _run(shorter)
    assert whole[0] == cut[0]
    assert whole[1:] != cut[1:]
